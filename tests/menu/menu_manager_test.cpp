// The menu controller on the game's own menu scene: the first start, the developer wipe, the
// showroom and its purchase, liveries, the free gifts and the rewards.
#include <gtest/gtest.h>

#include "menu/config.h"
#include "menu/gift_clock.h"
#include "menu/keuangan.h"
#include "menu/money_format.h"
#include "menu_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/file_browser.h"
#include "platform/ui/rect_transform.h"
#include "vehicle/vehicle_view.h"

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace lintas {
namespace {

using testing::MenuTest;

// openMenu(true) leaves the store without a balance, so the menu's first balance load clears it
// and starts a new game with 4000. The assertions then check that the first-run grants and the
// eight city names are there after that clear, since a grant written before it would be lost.
TEST_F(MenuTest, AFreshStoreKeepsTheFirstRunGrantsAndTheCityNamesOfTheFirstMenu) {
    openMenu(true);
    EXPECT_EQ(keys::Currency.read(), 4000);
    EXPECT_EQ(keys::FirstRun.read(), keys::kOwned);
    EXPECT_EQ(keys::Car(0).read(), keys::kOwned);
    EXPECT_EQ(keys::PartOwned(9, PartKind::Spoiler, 0).read(), keys::kOwned);
    EXPECT_FALSE(keys::PartOwned(10, PartKind::FrontBumper, 0).exists());
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(keys::Kota(n).read().empty()) << n;
    EXPECT_TRUE(shown("CanvasGarage/Play")) << "vehicle 0 is owned on the first menu";
    EXPECT_FALSE(shown("CanvasGarage/Buy"));
    // The balance now exists, so thirty more balance loads must take the ordinary path. A load
    // that still saw a fresh store would wipe the owned vehicle here.
    frames(30);
    EXPECT_EQ(keys::Car(0).read(), keys::kOwned) << "the per-frame balance load clears nothing now";
    EXPECT_EQ(text("Top bar/Money/Uang"), groupThousands(4000));
}

TEST_F(MenuTest, TheStoreWipeKeyWorksOnlyWithTheDeveloperKeys) {
    openMenu();
    // The marker is written after the menu is open, with a balance already stored, so a missing
    // key later can come from the wipe alone.
    keys::Car(1).write(keys::kOwned);
    InputSystem& input = engine->system<InputSystem>();
    input.tapKey("h");
    frames(3);
    EXPECT_EQ(keys::Car(1).read(), keys::kOwned) << "H is an ordinary key for players";

    Config::DeveloperKeys = true;
    input.tapKey("h");
    frames(3);
    // DeveloperKeys is static and outlives this test, so it is switched off again as soon as the
    // wipe has run.
    Config::DeveloperKeys = false;
    // The balance reads 4000 both before and after the wipe, because openMenu wrote the same sum
    // that a new game starts with. The missing car key and the log line are what show that the
    // store was cleared.
    EXPECT_FALSE(keys::Car(1).exists());
    EXPECT_EQ(keys::Currency.read(), 4000) << "the balance load after the wipe starts a new game";
    EXPECT_TRUE(logged("Stored preferences deleted"));
}

// The ID alone cannot tell a vehicle that was made again from a button that did nothing, because
// it stays at the last index either way. The test therefore also watches whether the former
// vehicle object was destroyed.
TEST_F(MenuTest, NextAtTheLastVehicleAndPreviousAtTheFirstMakeTheSameVehicleAgain) {
    openMenu();
    ASSERT_GE(menu->vehicles.size(), 2u);
    int last = static_cast<int>(menu->vehicles.size()) - 1;
    for (int i = 0; i < last; ++i) press("CanvasGarage/Next");
    frames(1);
    SceneObject* before = engine->findWithTag("Player");
    ASSERT_NE(before, nullptr);
    // The Ref turns false once its object is destroyed. Comparing raw pointers would prove less,
    // as a new object may be given the old one's address.
    Ref<SceneObject> old(before);
    press("CanvasGarage/Next");
    frames(1);
    EXPECT_EQ(menu->ID, last);
    SceneObject* after = engine->findWithTag("Player");
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(old) << "the vehicle on show was removed";
    EXPECT_EQ(after->getComponent<VehicleView>()->carID, last);
    EXPECT_EQ(text("CanvasGarage/Vehicle info/Name"), menu->vehicleNames[static_cast<std::size_t>(last)]);
    EXPECT_FALSE(shown("CanvasGarage/Play")) << "an unowned vehicle shows no drive button";
    EXPECT_TRUE(shown("CanvasGarage/Buy"));

    // This is one press more than the way back needs. With three vehicles the ID goes from 2 to 1,
    // to 0, and then stays at 0 on the extra press.
    for (int i = 0; i <= last; ++i) press("CanvasGarage/Prev");
    EXPECT_EQ(menu->ID, 0);
    EXPECT_EQ(keys::CarID.read(), 0) << "browsing does not choose";
}

// The price of the vehicle on show, against a balance at, or one below, it.
TEST_F(MenuTest, ABalanceOfThePriceBuysAndOneBelowOffersMoneyOrWarns) {
    // The field below is how far the balance lies under the price, and gifts is the value put in
    // the menu's counter. A null panel means that neither the shop nor the warning may show.
    struct Case {
        int below;
        int gifts;
        bool bought;
        const char* panel;
    };
    // A balance equal to the price buys and leaves 0. One below it refuses, and the gift counter
    // then picks the panel: 2 gifts left opens the shop, where money can be had, and 0 opens the
    // warning.
    for (Case c : {Case{0, 2, true, nullptr}, Case{1, 2, false, "Shop"}, Case{1, 0, false, "warningPanel"}}) {
        SCOPED_TRACE(std::to_string(c.below) + " below, " + std::to_string(c.gifts) + " gifts");
        // Each case needs its own store, because the first one leaves vehicle 1 owned and there
        // would be nothing left to buy.
        Store::instance().openInMemory();
        openMenu();
        press("CanvasGarage/Next");
        int price = menu->Values[1];
        ASSERT_GT(price, 0);
        // The price is known only once the menu is open, so the balance is written late. The frame
        // that follows lets the menu's balance load take it up before Buy is pressed.
        keys::Currency.write(price - c.below);
        menu->counter = c.gifts;
        frames(1);
        press("CanvasGarage/Buy");
        frames(1);
        EXPECT_EQ(keys::Car(1).read() == keys::kOwned, c.bought);
        EXPECT_EQ(keys::Currency.read(), c.bought ? 0 : price - c.below);
        EXPECT_EQ(shown("CanvasGarage/Play"), c.bought);
        EXPECT_EQ(shown("Shop"), c.panel && std::string(c.panel) == "Shop");
        EXPECT_EQ(shown("warningPanel"), c.panel && std::string(c.panel) == "warningPanel");
    }
}

// The garage's turn buttons turn the vehicle on show with its turntable while a finger holds them,
// and back to where it stood when the finger lifts.
TEST_F(MenuTest, HoldingATurnButtonTurnsTheVehicleOnShowAndLettingGoTurnsItBack) {
    // The touches below land on a screen position instead of calling the button as press does, so
    // what stands in front of the garage matters. The policy is stored as accepted before the menu
    // opens.
    keys::Policy.write(keys::kPolicyAccepted);
    openMenu();
    frames(240);  // the garage has faded in
    InputSystem& input = engine->system<InputSystem>();
    SceneObject* vehicle = engine->findWithTag("Player");
    ASSERT_NE(vehicle, nullptr);
    // This is a copy of the rotation at rest, and the angles below are measured from it, so the
    // vehicle's heading in the scene does not matter.
    const Quat standing = vehicle->transform().rotation();
    // Turned from where it stood, degrees, positive clockwise seen from above.
    auto turned = [&] {
        // The inverse takes the current forward direction into the frame of the resting vehicle,
        // where no turn gives (0, 0, 1) and an angle of 0. Turned by 50 degrees it is about (0.77,
        // 0, 0.64), and atan2 of x and z gives 50 back.
        Vec3 f = glm::inverse(standing) * vehicle->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    };
    for (auto [button, degrees] : {std::pair{"CanvasGarage/Turn right", 50.0f}, std::pair{"CanvasGarage/Turn left", -50.0f}}) {
        SCOPED_TRACE(button);
        SceneObject* control = find(std::string("Canvas/") + button);
        ASSERT_NE(control, nullptr);
        std::array<Vec2, 4> c = control->getComponent<RectTransform>()->corners();
        // The midpoint of two opposite corners is the middle of the button, wherever the layout
        // has put it.
        input.setTouch(0, (c[0] + c[2]) * 0.5f);
        // Twenty frames are enough for the turn to reach its full 50 degrees, and twenty more for
        // the way back, each to within half a degree.
        frames(20);
        EXPECT_NEAR(turned(), degrees, 0.5f);
        input.endTouch(0);
        frames(20);
        EXPECT_NEAR(turned(), 0, 0.5f);
    }
    // A finger that lifts halfway through the turn brings it back all the same.
    SceneObject* control = find("Canvas/CanvasGarage/Turn left");
    std::array<Vec2, 4> c = control->getComponent<RectTransform>()->corners();
    input.setTouch(0, (c[0] + c[2]) * 0.5f);
    // Four frames, against the twenty above, leave the turn unfinished when the finger lifts.
    frames(4);
    input.endTouch(0);
    frames(30);
    EXPECT_NEAR(turned(), 0, 0.5f);
}

TEST_F(MenuTest, ChoosingTheVehicleStoresItAndTheNextMenuShowsIt) {
    keys::Car(1).write(keys::kOwned);
    // Without a balance in the store the menu's first load would clear the owned vehicle written
    // above.
    keys::Currency.write(100);
    openMenu();
    press("CanvasGarage/Next");
    // Unlike Next and Prev, Play writes the ID on show to CarID, which the second menu reads to
    // pick its vehicle.
    press("CanvasGarage/Play");
    EXPECT_EQ(keys::CarID.read(), 1);
    EXPECT_TRUE(shown("CanvasMap"));
    EXPECT_FALSE(shown("CanvasGarage"));
    engine->loadScene("Menu");
    frames(2);
    // The pointer from openMenu belongs to the scene that was just replaced, so the manager has to
    // be found again before it is used.
    menu = engine->findComponent<MenuManager>();
    EXPECT_EQ(menu->ID, 1);
    EXPECT_EQ(engine->findWithTag("Player")->getComponent<VehicleView>()->carID, 1);
}

// The two balances sit on either side of the rule. With 2000 the purchase is refused, the shop
// opens and the gallery picture stays; with 2001 it goes through, leaves 1 and removes the
// picture's key. A vehicle differs here, as it can be bought with exactly its price.
TEST_F(MenuTest, ALiveryNeedsMoreThanItsPriceAndReplacesTheGalleryPicture) {
    for (int balance : {2000, 2001}) {
        SCOPED_TRACE(balance);
        Store::instance().openInMemory();
        keys::Gambar(0).write("/nowhere/picture.png");
        keys::Currency.write(balance);
        openMenu();
        // PasangLivery only puts livery 7 on trial as the current number, and BeliLivery then pays
        // for that number and stores it.
        menu->PasangLivery(7);
        menu->BeliLivery();
        frames(1);
        bool bought = balance > 2000;
        EXPECT_EQ(keys::Livery(0).read(), bought ? 7 : 0);
        EXPECT_EQ(keys::Currency.read(), bought ? 1 : 2000);
        EXPECT_EQ(keys::Gambar(0).exists(), !bought);
        EXPECT_EQ(shown("Shop"), !bought);
    }
}

TEST_F(MenuTest, PreviewingTheBoughtLiveryHidesTheOfferAndAResetCountsAsLiveryZero) {
    keys::Livery(0).write(4);
    openMenu();
    press("CanvasGarage/Customise");
    press("CanvasCustom/Panels/Livery/Slot 4");
    // The line is logged when the previewed number equals the stored one, here 4, and the offer to
    // buy is hidden with it.
    EXPECT_TRUE(logged("Benar"));
    EXPECT_FALSE(shown("CanvasCustom/Panels/Livery/LiveryShop"));
    press("CanvasCustom/Panels/Livery/Slot 5");
    EXPECT_TRUE(shown("CanvasCustom/Panels/Livery/LiveryShop"));
    EXPECT_EQ(menu->LiveryNumber, 5);

    press("CanvasCustom/Panels/Livery/Reset");
    EXPECT_EQ(keys::Livery(0).read(), 0);
    // The reset stored 0, so previewing livery 0 matches the stored number just as slot 4 did
    // before, and there is nothing to offer.
    menu->PasangLivery(0);
    EXPECT_FALSE(shown("CanvasCustom/Panels/Livery/LiveryShop"));
}

// Both flags are raised at once, and each call handles one of them, money first. The first call
// adds 1000 and leaves the livery pending; the second, with the same arguments, leaves the balance
// alone, stores livery 12 and drops the gallery picture.
TEST_F(MenuTest, AMoneyRewardIsGrantedBeforeALiveryAndEachClearsOnlyItsFlag) {
    openMenu();
    frames(1);
    int before = keys::Currency.read();
    menu->LiveryNumber = 12;
    menu->RewardedMoney = true;
    menu->RewardedLivery = true;
    keys::Gambar(0).write("/somewhere/a.png");
    InterstitialAd sender("test");
    menu->HandleUserEarnedReward(sender, {"coins", 10});
    EXPECT_TRUE(logged("HandleUserEarnedReward 10 coins"));
    EXPECT_EQ(keys::Currency.read(), before + 1000);
    EXPECT_FALSE(menu->RewardedMoney);
    EXPECT_TRUE(menu->RewardedLivery);
    EXPECT_FALSE(keys::Livery(0).exists());

    menu->HandleUserEarnedReward(sender, {"coins", 10});
    EXPECT_EQ(keys::Currency.read(), before + 1000);
    EXPECT_EQ(keys::Livery(0).read(), 12);
    EXPECT_FALSE(keys::Gambar(0).exists());
    EXPECT_FALSE(menu->RewardedLivery);
}

// The gallery button opens the file browser on PNG pictures only; the picked one goes on the
// vehicle's body and glass and is kept under "Gambar" + id, and a cancel changes nothing.
TEST_F(MenuTest, TheGalleryPicksAPngWithTheFileBrowserAndPutsItOnTheVehicle) {
    namespace fs = std::filesystem;
    // The process number keeps test processes that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("lintas-menu-gallery-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::uint8_t> px(64 * 32 * 4, 180);
    ASSERT_TRUE(stbi_write_png((dir / "mine.png").c_str(), 64, 32, 4, px.data(), 64 * 4));
    std::ofstream(dir / "notes.txt") << "not a picture";
    openMenu();
    press("CanvasGarage/Customise");
    FileBrowser* browser = engine->findComponent<FileBrowser>();
    ASSERT_NE(browser, nullptr);

    press("CanvasCustom/Panels/Livery/Gallery");
    ASSERT_TRUE(browser->isOpen());
    browser->Cancel();
    // A cancel still reaches the menu's callback, with an empty path. It is logged like a choice
    // but must not be stored.
    EXPECT_TRUE(logged("Image path: "));
    EXPECT_FALSE(keys::Gambar(0).exists());

    press("CanvasCustom/Panels/Livery/Gallery");
    // The folder holds a picture and a text file, so a single entry shows that the filter is at
    // work.
    browser->showFolder(dir.string());
    ASSERT_EQ(browser->entries().size(), 1u) << "PNG pictures only";
    EXPECT_EQ(browser->entries()[0].name, "mine.png");
    browser->OpenRow(0);
    frames(1);
    EXPECT_TRUE(logged("Image path: " + (dir / "mine.png").string()));
    EXPECT_EQ(keys::Gambar(0).read(), (dir / "mine.png").string());
    TexturePtr body = menu->vehicleMaterial[0]->mainTexture();
    ASSERT_NE(body, nullptr);
    // The width of 64 is that of the picture written above, which tells it from a texture the body
    // had before.
    EXPECT_EQ(body->width(), 64);
    EXPECT_NE(menu->kacaMaterial[0]->mainTexture(), nullptr);
    fs::remove_all(dir);
}

// ---------------------------------------------------------------- the gift clock

class GiftClockTest : public MenuTest {
protected:
    void TearDown() override {
        // The fixed time is static, so a value left behind would stop the clock for the tests that
        // follow.
        GiftClock::fixedSeconds = -1;
        MenuTest::TearDown();
    }
    // Times are seconds since midnight, so at(10, 30) is 37800.
    static float at(int h, int m, int s = 0) { return static_cast<float>(h * 3600 + m * 60 + s); }
};

TEST_F(GiftClockTest, UsedUpAtTenTheClockRunsHalfAnHourAndRefills) {
    GiftClock::fixedSeconds = at(10, 0);
    keys::counter.write(0);
    openMenu();
    // The clock starts at 36000 and half an hour adds 1800, which gives 37800, or 10:30.
    EXPECT_FLOAT_EQ(keys::TargetTime.read(), 37800);
    EXPECT_TRUE(shown("Top bar/Gift clock"));
    EXPECT_FALSE(shown("Top bar/Gift"));
    GiftClock::fixedSeconds = at(10, 20);
    frames(1);
    // At 10:20 there are 600 seconds to go, but the label shows one second less. For the same
    // reason the refill below comes at 10:29:59 and not at 10:30.
    EXPECT_EQ(text("Top bar/Gift clock"), "09:59");
    GiftClock::fixedSeconds = at(10, 29, 59);
    frames(2);
    EXPECT_EQ(menu->counter, 2);
    EXPECT_FALSE(keys::TargetTime.exists());
    EXPECT_FALSE(keys::counter.exists());
    EXPECT_TRUE(shown("Top bar/Gift"));
}

// The target is a time of day without a date. From 23:45, or 85500, half an hour leads to 00:15,
// or 900, which already counts as passed, so the gifts come back at once.
TEST_F(GiftClockTest, ATargetPastMidnightRefillsAtOnceAndTheNextMorningWaitsUntilTheTarget) {
    GiftClock::fixedSeconds = at(23, 45);
    keys::counter.write(0);
    openMenu();
    EXPECT_EQ(menu->counter, 2) << "00:15 is earlier in the day than 23:45";
    EXPECT_FALSE(keys::TargetTime.exists());

    Store::instance().openInMemory();
    keys::counter.write(0);
    keys::TargetTime.write(37800);
    GiftClock::fixedSeconds = at(8, 0);
    openMenu();
    // From 28800 to 37800 is 9000 seconds, less the one the label drops: 8999 is 149 minutes and
    // 59 seconds. The minutes run on past 59 because the label has no hours.
    EXPECT_EQ(text("Top bar/Gift clock"), "149:59");
    GiftClock::fixedSeconds = at(11, 0);
    frames(1);
    EXPECT_EQ(menu->counter, 2);
}

TEST_F(GiftClockTest, FreeMoneyCountsDownPastZeroWithOrWithoutAnAdvert) {
    openMenu();
    press("Top bar/Gift");
    EXPECT_TRUE(shown("Gift panel"));
    // No frame runs inside this loop, so the menu's per-frame check meets -1 and not the 0 on the
    // way, which would have started the clock.
    for (int expected : {1, 0, -1}) {
        menu->FreeMoney();
        EXPECT_EQ(menu->counter, expected);
        EXPECT_EQ(keys::counter.read(), expected);
    }
    EXPECT_TRUE(menu->RewardedMoney);
    frames(1);
    EXPECT_TRUE(shown("Top bar/Gift")) << "-1 is not 0: the button shows and the clock stands";
    EXPECT_FALSE(keys::TargetTime.exists());
    // With no advert to show, the connection warning opens instead, yet the call still uses up a
    // gift.
    menu->rewardedAd.reset();
    menu->FreeMoney();
    EXPECT_TRUE(shown("WarningConnection"));
    EXPECT_EQ(menu->counter, -2);
}

}  // namespace
}  // namespace lintas
