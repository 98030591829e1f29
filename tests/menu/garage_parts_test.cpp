// Body kits, wheels, camber and routes on the game's own menu: what the holders show on the
// vehicle, the shop's purchase, the suspension's save, and the route buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "menu/body_parts.h"
#include "menu/camber.h"
#include "menu/map_manager.h"
#include "menu/t_shop.h"
#include "menu_fixture.h"

namespace lintas {
namespace {

using testing::MenuTest;

class GarageTest : public MenuTest {
protected:
    // Opens the menu, enters customisation and then looks up the vehicle by its tag. Tests must
    // call this before using vehicle, and must look it up again once the menu has changed
    // vehicles. A failed ASSERT leaves only this helper, not the test that called it.
    void openCustomisation() {
        openMenu();
        press("CanvasGarage/Customise");
        frames(1);
        vehicle = engine->findWithTag("Player");
        ASSERT_NE(vehicle, nullptr);
    }
    // The shown sets of the vehicle's rims, as a list of set numbers.
    std::vector<int> rimSetsShown() {
        // The order of the array gives the set number. A set counts as shown when at least one of
        // its objects is on, and the break lists it only once; empty references are skipped.
        T_Rings* rings = vehicle->getComponent<T_Rings>();
        std::vector<int> out;
        const std::vector<Ref<SceneObject>>* sets[5] = {&rings->Ring_0, &rings->Ring_1, &rings->Ring_2, &rings->Ring_3, &rings->Ring_4};
        for (int n = 0; n < 5; ++n)
            for (const Ref<SceneObject>& o : *sets[n])
                if (o && o->activeSelf()) {
                    out.push_back(n);
                    break;
                }
        return out;
    }
    SceneObject* vehicle = nullptr;
};

TEST_F(GarageTest, SelectingRimSetThreeShowsOnlyThatSetAndAnEmptySetShowsNoRims) {
    // Owned before the menu opens, so that choosing set 3 fits it straight away instead of opening
    // the shop window.
    keys::PartOwned(0, PartKind::Rims, 3).write(keys::kOwned);
    openCustomisation();
    EXPECT_EQ(rimSetsShown(), std::vector<int>{0});
    press("Tab Rims");
    press("CanvasCustom/Panels/Rims/Item 3");
    EXPECT_EQ(rimSetsShown(), std::vector<int>{3});
    EXPECT_EQ(keys::PartFitted(0, PartKind::Rims).read(), 3);
    EXPECT_FALSE(shown("CanvasCustom/Shop window"));

    T_Rings* rings = vehicle->getComponent<T_Rings>();
    // Only the list is emptied. As rimSetsShown() reads the same lists, an empty result means that
    // fit(3) did not fall back on another set.
    rings->Ring_3.clear();
    rings->fit(3);
    EXPECT_TRUE(rimSetsShown().empty());
}

TEST_F(GarageTest, AStoredItemBeyondTheHoldersItemsShowsNothingOfThatKind) {
    // One number past the end and one below zero, both stored before the menu opens so that the
    // vehicle comes up with them.
    keys::PartFitted(0, PartKind::FrontBumper).write(7);
    keys::PartFitted(0, PartKind::Spoiler).write(-1);
    openCustomisation();
    for (const Ref<SceneObject>& o : vehicle->getComponent<T_FrontBumper>()->FrontBumpers) EXPECT_FALSE(o->activeSelf()) << o->name();
    for (const Ref<SceneObject>& o : vehicle->getComponent<T_Spoiler>()->Spoilers) EXPECT_FALSE(o->activeSelf()) << o->name();
    // The number is kept as stored, not pulled back to 0, although no spoiler is shown for it.
    EXPECT_EQ(vehicle->getComponent<T_Spoiler>()->SpoilerID, -1);
}

TEST_F(GarageTest, AnUnownedPartIsPreviewedOfferedAndBoughtWithExactlyItsPrice) {
    openCustomisation();
    press("Tab FrontBumper");
    EXPECT_TRUE(shown("CanvasCustom/Panels/FrontBumper/Item 1/Lock"));
    EXPECT_FALSE(shown("CanvasCustom/Panels/FrontBumper/Item 0/Lock")) << "item 0 is a first-run grant";
    T_Shop* shop = engine->findComponent<T_Shop>();
    ASSERT_NE(shop, nullptr);
    // Read from the shop so that the test goes on working when the prices in the scene change.
    int price = shop->FrontBumperPrice[1];
    EXPECT_EQ(text("CanvasCustom/Panels/FrontBumper/Item 1/Price"), std::to_string(price));

    press("CanvasCustom/Panels/FrontBumper/Item 1");
    SceneObject* sport = vehicle->findChild("Shell/Front bumper sport");
    EXPECT_TRUE(sport->activeSelf()) << "previewed";
    EXPECT_TRUE(shown("CanvasCustom/Shop window"));
    EXPECT_EQ(shop->itemType, ItemType::FrontBumper);
    EXPECT_EQ(shop->itemID, 1);

    // Too little: the refusal, the money offer; the preview stays and nothing is stored.
    keys::Currency.write(price - 1);
    // One short of the price must be refused; further down the exact price must be enough and
    // leave 0. Together they pin the comparison at its limit.
    press("CanvasCustom/Shop window/Buy part");
    EXPECT_TRUE(shown("Shop"));
    EXPECT_FALSE(shown("CanvasCustom/Shop window"));
    EXPECT_FALSE(keys::PartOwned(0, PartKind::FrontBumper, 1).exists());
    EXPECT_EQ(keys::Currency.read(), price - 1);
    EXPECT_TRUE(sport->activeSelf());

    // The refusal closed the window, so the item is chosen again to bring the offer back.
    press("CanvasCustom/Panels/FrontBumper/Item 1");
    keys::Currency.write(price);
    press("CanvasCustom/Shop window/Buy part");
    EXPECT_EQ(keys::Currency.read(), 0);
    // A purchase both records the part as owned and fits it to the vehicle; the lock, the window
    // and the money shown have to follow.
    EXPECT_EQ(keys::PartOwned(0, PartKind::FrontBumper, 1).read(), keys::kOwned);
    EXPECT_EQ(keys::PartFitted(0, PartKind::FrontBumper).read(), 1);
    EXPECT_FALSE(shown("CanvasCustom/Panels/FrontBumper/Item 1/Lock"));
    EXPECT_FALSE(shown("CanvasCustom/Shop window"));
    EXPECT_EQ(text("CanvasCustom/Tuning money"), "0 $");
}

TEST_F(GarageTest, AShopItemOfNoKindBuysNothingAndClosesTheWindow) {
    openCustomisation();
    T_Shop* shop = engine->findComponent<T_Shop>();
    shop->ShowWindow(true);
    // The cast makes a value that matches no kind of part, which a press on the menu's items would
    // not give.
    shop->itemType = static_cast<ItemType>(9);
    shop->BuyItem();
    EXPECT_FALSE(shown("CanvasCustom/Shop window"));
    // 4000 is the balance an empty store starts with, so nothing was charged.
    EXPECT_EQ(keys::Currency.read(), 4000);
}

TEST_F(GarageTest, PartsAreCheckedForTheVehicleOnShowAfterAChange) {
    // Vehicle 1 is owned from the start, so the test can step to it and customise it.
    keys::Car(1).write(keys::kOwned);
    openMenu();
    press("CanvasGarage/Next");
    press("CanvasGarage/Customise");
    press("Tab SideSkirt");
    press("CanvasCustom/Panels/SideSkirt/Item 0");
    // Stored under vehicle 1, the one on show, and not under vehicle 0, with which the menu
    // opened.
    EXPECT_EQ(keys::PartFitted(1, PartKind::SideSkirt).read(), 0);
    EXPECT_FALSE(shown("CanvasCustom/Shop window")) << "vehicle 1 owns its item 0";
    press("CanvasCustom/Panels/SideSkirt/Item 2");
    // The shop has to follow the change as well, or a purchase would go to the wrong vehicle.
    EXPECT_EQ(engine->findComponent<T_Shop>()->carID, 1);
}

// A wheel's camber in degrees, -180 to 180.
float tilt(SceneObject* vehicle, const char* wheel) {
    // Euler angles may come back as 0 to 360, so a tilt of -2 can read as 358. The remainder to
    // the nearest multiple of 360 turns 358 back into -2 and leaves 2 as it is.
    float z = vehicle->findChild(std::string("Wheels/") + wheel + "/Camber")->transform().localEulerAngles().z;
    return std::remainder(z, 360.0f);
}

TEST_F(GarageTest, SavedCamberTiltsTheRightWheelTheOtherWayOnTheNextVehicle) {
    openCustomisation();
    press("Tab Camber");
    SceneObject* panel = find("CanvasCustom/Panels/Camber");
    CamberManager* editor = panel->getComponent<CamberManager>();
    EXPECT_FLOAT_EQ(editor->frontChamberSlider->value(), 0) << "never saved: straight";
    editor->frontChamberSlider->setValue(2);
    editor->rearChamberSlider->setValue(-3);
    editor->airSusSlider->setValue(0.1f);
    // The sliders' values are looked for on the wheels after a frame has run.
    frames(1);
    EXPECT_NEAR(tilt(vehicle, "WheelFR"), -2, 1e-3) << "live on the vehicle";
    press("CanvasCustom/Panels/Camber/Save");
    // The left wheel takes the slider's value and the right wheel its opposite: front 2 gives FL 2
    // and FR -2, and rear -3 gives RR 3.
    EXPECT_FLOAT_EQ(keys::Camber(WheelCorner::FL, 0).read(), 2);
    EXPECT_FLOAT_EQ(keys::Camber(WheelCorner::FR, 0).read(), -2);
    EXPECT_FLOAT_EQ(keys::Camber(WheelCorner::RR, 0).read(), 3);
    EXPECT_FLOAT_EQ(keys::AirSus(0).read(), 0.1f);

    // Unsaved changes go with the vehicle; the new one comes up in its stored pose.
    editor->frontChamberSlider->setValue(5);
    frames(1);
    press("CanvasCustom/Back");
    // Going to the next vehicle and back brings vehicle 0 up afresh, so the unsaved 5 must be gone
    // and the saved 2 back.
    press("CanvasGarage/Next");
    press("CanvasGarage/Prev");
    frames(1);
    // The old pointer belongs to the vehicle from before the change, so it is looked up again.
    vehicle = engine->findWithTag("Player");
    EXPECT_NEAR(tilt(vehicle, "WheelFR"), -2, 1e-3);
    EXPECT_NEAR(tilt(vehicle, "WheelFL"), 2, 1e-3);
    // The saved air suspension value of 0.1 is the height of the shell above its place.
    EXPECT_NEAR(vehicle->findChild("Shell")->transform().localPosition().y, 0.1f, 1e-4);
}

TEST_F(MenuTest, AnOriginCannotBeTheDestinationAndTheDestinationStartsTheTrip) {
    openMenu();
    MapManager* map = engine->findComponent<MapManager>();
    ASSERT_NE(map, nullptr);
    press("CanvasGarage/Play");
    press("CanvasMap/Map/PanelOrigin/Origin5");
    // The city's name and its number are stored under separate keys, and both must change
    // together.
    EXPECT_EQ(keys::Origin.read(), "Lima");
    EXPECT_EQ(keys::OriginID.read(), 5);
    EXPECT_TRUE(shown("CanvasMap/Map/PanelDestination"));
    // The city just chosen as origin is blocked as a destination, while the others stay open.
    EXPECT_FALSE(map->Destination5->interactable);
    for (Button* b : {map->Destination1.get(), map->Destination4.get(), map->Destination6.get(), map->Destination8.get()})
        EXPECT_TRUE(b->interactable);
    // A new origin frees the button blocked by the one before it: 5 opens again and 3 closes.
    map->TombolOrigin(3);
    EXPECT_TRUE(map->Destination5->interactable);
    EXPECT_FALSE(map->Destination3->interactable);
    map->TombolOrigin(9);
    // A number with no city is ignored, so the origin stays at 3.
    EXPECT_EQ(keys::OriginID.read(), 3) << "no city 9";

    press("CanvasMap/Map/PanelDestination/Destination8");
    EXPECT_EQ(keys::Destination.read(), "Delapan");
    EXPECT_EQ(keys::DestinationID.read(), 8);
    EXPECT_TRUE(shown("CanvasLoading"));
    // The choice of destination shows the loading screen first; the Play scene is checked for
    // after two more frames.
    frames(2);
    EXPECT_TRUE(engine->isSceneLoaded("Play"));
}

TEST_F(MenuTest, TheResetButtonClearsEveryKeyUntilTheRouteScreenIsMadeAgain) {
    openMenu();
    keys::Car(1).write(keys::kOwned);
    press("Top bar/Control");
    press("PanelControl/Progress buttons/Reset");
    // The reset takes the vehicles and the city names with it, and the balance goes back to the
    // starting 4000 instead of vanishing.
    EXPECT_FALSE(keys::Car(1).exists());
    EXPECT_FALSE(keys::Kota(1).exists());
    EXPECT_EQ(keys::Currency.read(), 4000);
    // Loading the menu scene again writes the city names that the reset removed.
    engine->loadScene("Menu");
    frames(2);
    EXPECT_FALSE(keys::Kota(1).read().empty());
}

}  // namespace
}  // namespace lintas
