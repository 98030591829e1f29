// The trip buttons: refuel prices, the paid teleport, boarding, cargo, the ferry; and the trip's
// adverts: which reward an earned advert grants, the finish reward, the low-fuel advert.
#include <gtest/gtest.h>

#include "shared/stored_keys.h"
#include "platform/log/log.h"
#include "play_scene.h"
#include "trips/waypoint_mover.h"

namespace lintas {
namespace {

using testing::PlayScene;

// A gauge whose level the test sets by hand. It counts refills and remembers the unlimited grant,
// so a test can tell that a refill happened even when the level was already 150.
class FakeFuel : public FuelGauge {
public:
    float current = 150;
    int resets = 0;
    bool unlimited = false;
    float fuelLeft() const override { return current; }
    void resetFuel() override {
        ++resets;
        current = 150;
    }
    void freeUnlimitedFuel() override { unlimited = true; }
};

// A stop whose answers are plain fields: a test decides what kind it is, whether the vehicle is
// there and which objects belong to it, without driving to one.
class FakeStop : public StopDetector {
public:
    Kind kind = Kind::Cargo;
    bool here = false;
    Ref<SceneObject> marker, waiting, point;
    std::vector<Ref<SceneObject>> riders;

    Kind stopKind() const override { return kind; }
    bool atStop() const override { return here; }
    SceneObject* stopMarker() const override { return marker.get(); }
    SceneObject* stopObject() const override { return waiting.get(); }
    std::vector<Ref<SceneObject>> stopPassengers() const override { return riders; }
    SceneObject* pickupPoint() const override { return point.get(); }
};

class TripActions : public PlayScene {
protected:
    // With no load delay an advert is ready a frame after it is requested, which trip() relies on.
    void SetUp() override {
        PlayScene::SetUp();
        AdvertSettings::loadDelay = 0;
    }
    // The driving scene with a fuel gauge, a shop, a connection warning and the first terrain.
    GameManager& trip() {
        GameManager& g = play();
        // The controller and the test share this one component: the test sets the level through
        // fuel and the buttons read it through fuelSystem.
        fuel = g.object().addComponent<FakeFuel>();
        g.fuelSystem = fuel;
        // The shop and the warning start hidden, so finding one active later proves that the
        // tapped button showed it.
        g.Shop = hidden("Shop");
        g.WarningConnection = hidden("WarningConnection");
        while (!g.Crane) frames(1);
        frames(1);  // the adverts have loaded
        return g;
    }
    SceneObject* hidden(const char* name) {
        SceneObject* o = object(name);
        o->setActive(false);
        return o;
    }
    // Call trip() first, since the stop is attached to the current player. The point is a child of
    // the vehicle, so whatever is put under it travels along; the marker and the waiting object
    // stand free in the world.
    FakeStop* stop(StopDetector::Kind kind, const std::string& name) {
        auto* s = gm->player->addComponent<FakeStop>();
        s->kind = kind;
        s->marker = object(name + " marker");
        s->waiting = object(name + " waiting");
        s->point = object(name + " point", gm->player.get());
        s->here = true;
        return s;
    }
    AdvertSystem& adverts() { return engine->system<AdvertSystem>(); }
    int eventCount(const std::string& name) const {
        int n = 0;
        for (const AnalyticsEvent& e : events->events) n += e.name == name;
        return n;
    }
    FakeFuel* fuel = nullptr;
};

// The price is 150 minus the fuel left, rounded up and never below 0. With 20 litres it is 130,
// which a balance of 129 can't pay; with 200 litres the difference is -50, so the refill is free
// and the balance stays 50.
TEST_F(TripActions, RefuelCostsWhatTheTankLacksOf150RoundedUpAndNeverPaysThePlayer) {
    struct Case {
        float left;
        int balance;
        bool refuels;
        int balanceAfter;
    };
    const Case cases[] = {
        {40, 4000, true, 3890},    // 110
        {149.75f, 1, true, 0},     // 0.25 is allowed with 1 and charged as 1
        {149.75f, 0, false, 0},
        {20, 129, false, 129},     // 130 is more than the balance: the shop
        {200, 50, true, 50},       // a bigger tank: the price stops at 0
    };
    GameManager& g = trip();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << " litres, balance " << c.balance);
        keys::Currency.write(c.balance);
        g.Shop->setActive(false);
        fuel->current = c.left;
        fuel->resets = 0;
        // The frame loop loads the balance just written, so the button works with this case's
        // money and not the previous one's.
        frames(1);
        // Each case gets its own marker at height 0, because a refill sinks it to -10 and a
        // refusal has to leave it where it was.
        SceneObject* marker = object("Pump marker");
        g.Tanda = marker;
        int loggedBefore = eventCount("tombol_isi_bbm");

        g.TombolIsiBBM();

        EXPECT_EQ(fuel->resets, c.refuels ? 1 : 0);
        EXPECT_EQ(Keuangan::currency, c.balanceAfter);
        EXPECT_EQ(g.Shop->activeSelf(), !c.refuels);
        EXPECT_FLOAT_EQ(marker->transform().position().y, c.refuels ? -10.0f : 0.0f);
        // The tap is logged whether or not the refill was paid for.
        EXPECT_EQ(eventCount("tombol_isi_bbm"), loggedBefore + 1);
    }
    frames(1);
    // The loop compared the balance in memory; this reads the stored one after a further frame. 50
    // is what the last case leaves.
    EXPECT_EQ(keys::Currency.read(), 50);
}

TEST_F(TripActions, PaidTeleportTakesExactly200OrShowsTheShop) {
    GameManager& g = trip();
    Vec3 start = g.player->transform().position();

    keys::Currency.write(199);
    // No frame has run since 199 was written, so the refusal rests on the stored balance and not
    // on the one loaded earlier.
    g.teleportPlayerPay();
    EXPECT_TRUE(g.Shop->activeSelf());
    EXPECT_EQ(keys::Currency.read(), 199);
    EXPECT_EQ(g.player->transform().position(), start);

    keys::Currency.write(200);
    frames(1);  // the frame loop reloads the balance
    g.teleportPlayerPay();
    EXPECT_EQ(keys::Currency.read(), 0);
    EXPECT_EQ(g.player->transform().position(), g.Crane->transform().position());
    // The refused tap and the paid one are both logged.
    EXPECT_EQ(eventCount("tombol_teleport_pay"), 2);
}

TEST_F(TripActions, BoardingOpensTheKerbSideDoorAndTheGroupRidesAlong) {
    for (LajurTraffic side : {LajurKiri, LajurKanan}) {
        SCOPED_TRACE(side == LajurKiri ? "keep left" : "keep right");
        GameManager& g = trip();
        g.lajurTraffic = side;
        FakeStop* halte = stop(StopDetector::Kind::Passengers, "Halte");
        SceneObject* rider = object("Rider", halte->waiting.get());
        auto* mover = rider->addComponent<WaypointMover>();
        // The rider's mover starts disabled, so finding it enabled shows that boarding set the
        // rider walking.
        mover->setEnabled(false);
        halte->riders = {rider};
        halte->waiting->transform().setPosition({1503, 1, 1500});
        g.penumpangManager = halte;
        // The controller takes in the stop during a frame, so one has to run between assigning it
        // and pressing the button.
        frames(1);

        g.AngkutPenumpang();

        EXPECT_EQ(g.rotateKiri, side == LajurKiri);
        EXPECT_EQ(g.rotateKanan, side == LajurKanan);
        EXPECT_TRUE(mover->enabled());
        EXPECT_EQ(halte->waiting->parent(), halte->point.get());
        EXPECT_EQ(halte->waiting->transform().position(), Vec3(1503, 1, 1500));  // its world pose kept
        EXPECT_FLOAT_EQ(halte->marker->transform().position().y, -10);
    }
}

TEST_F(TripActions, CargoTwiceLeavesOnlyTheSecondStopsCargoAndAnEmptyPointTakesCargo) {
    GameManager& g = trip();
    FakeStop* gudang = stop(StopDetector::Kind::Cargo, "Gudang");
    g.pickupManager = gudang;
    SceneObject* first = gudang->waiting.get();
    // The cargo starts away from the point, so a local position of zero proves it was moved there.
    // Passengers, by contrast, keep their world pose when they are attached.
    first->transform().setPosition({10, 0, 10});
    frames(1);
    g.PickupBarang();  // the point carried nothing
    EXPECT_EQ(g.Muatan.get(), nullptr);
    EXPECT_EQ(first->parent(), gudang->point.get());
    EXPECT_EQ(first->transform().localPosition(), Vec3(0, 0, 0));

    SceneObject* second = object("Second cargo");
    // The same stop now offers another load and marker; the frame that follows lets the controller
    // see them before the second pickup.
    gudang->waiting = second;
    gudang->marker = object("Second marker");
    frames(1);
    g.PickupBarang();
    // The replaced load is gone only once a frame has passed, so the children are counted after
    // it.
    frames(1);
    EXPECT_EQ(gudang->point->childCount(), 1u);
    EXPECT_EQ(gudang->point->child(0), second);
    EXPECT_EQ(engine->find("Gudang waiting"), nullptr);  // the first load was destroyed
}

TEST_F(TripActions, TheFerryCarriesTheVehicleAndSetsOff) {
    GameManager& g = trip();
    FakeStop* kapal = stop(StopDetector::Kind::Ferry, "Kapal");
    auto* mover = kapal->waiting->addComponent<WaypointMover>();
    mover->setEnabled(false);
    g.kapalManager = kapal;
    frames(1);
    // The mover is found during the frame above, not by the button, which then only has to enable
    // it.
    ASSERT_EQ(g.waypointMover.get(), mover);
    Vec3 at = g.player->transform().position();

    g.TombolKapalMaju();

    EXPECT_TRUE(mover->enabled());
    EXPECT_EQ(g.player->parent(), kapal->waiting.get());
    // The vehicle becomes a child of the ferry but must not jump when it is attached.
    EXPECT_EQ(g.player->transform().position(), at);
}

// The reward is three times the salary: 4000 + 3 * 2000 = 10000.
TEST_F(TripActions, AFinishRewardOf2000AddsThreeTimesAndOpensTheMenuAtOnce) {
    GameManager& g = trip();
    keys::Currency.write(4000);
    g.TotalGaji = 2000;
    // The outcome is scripted before the tap because the advert uses it when shown. The tap only
    // sets the flag; the money comes with the reward in the next frame.
    adverts().scriptNext(AdvertSystem::Outcome::Watched);
    g.TombolFinishYes();
    EXPECT_TRUE(g.rewardedFinish);
    frames(1);  // the reward arrives; the driving scene ends with this frame
    EXPECT_EQ(Keuangan::currency, 10000);
    EXPECT_TRUE(engine->isSceneLoaded("Menu"));
    EXPECT_EQ(keys::Currency.read(), 10000);
}

TEST_F(TripActions, TakingTheSalaryPaysItOnceAndTheMenuFollowsASecondLater) {
    GameManager& g = trip();
    keys::Currency.write(4000);
    g.TotalGaji = 1500;
    g.TombolFinishNo();
    // The scene runs on until the menu opens, so a salary paid again in any of those frames would
    // push the balance past 4000 + 1500 = 5500.
    double took = secondsUntilMenu();
    EXPECT_NEAR(took, 1.0, 0.05);
    EXPECT_EQ(keys::Currency.read(), 5500);
}

// The tap sets a flag and the reward grants whatever flags are set. Closing the first advert early
// leaves the teleport flag standing, so the reward earned for fuel also moves the vehicle, and
// both flags are then cleared.
TEST_F(TripActions, AFlagLeftByAnAdvertClosedEarlyIsGrantedWithTheNextReward) {
    GameManager& g = trip();
    LogCapture log;
    adverts().scriptNext(AdvertSystem::Outcome::ClosedEarly);
    g.TombolTeleport();
    frames(2);  // closed; a fresh rewarded advert loads
    EXPECT_TRUE(g.rewardedTeleport);
    EXPECT_NE(g.player->transform().position(), g.Crane->transform().position());
    // The second tap needs a loaded advert, so the test stops here if the replacement has not
    // arrived.
    ASSERT_TRUE(g.rewardedAd && g.rewardedAd->isLoaded());

    adverts().scriptNext(AdvertSystem::Outcome::Watched);
    g.TombolUnlimitedBBM();
    frames(1);
    EXPECT_EQ(g.player->transform().position(), g.Crane->transform().position());
    EXPECT_TRUE(fuel->unlimited);
    EXPECT_FALSE(g.rewardedTeleport || g.rewardedfuelunlimited);
    EXPECT_TRUE(log.contains("HandleUserEarnedReward 1 Reward"));
}

TEST_F(TripActions, WithoutARewardedAdvertTheWarningShowsAndNoFlagIsSet) {
    GameManager& g = trip();
    // The warning depends on there being no advert object at all. Each button still logs its tap,
    // which makes the three events counted below.
    g.rewardedAd = nullptr;
    g.TombolTeleport();
    g.TombolFinishYes();
    g.TombolUnlimitedBBM();
    EXPECT_TRUE(g.WarningConnection->activeSelf());
    EXPECT_FALSE(g.rewardedTeleport || g.rewardedFinish || g.rewardedfuelunlimited);
    EXPECT_EQ(eventCount("tombol_teleport") + eventCount("tombol_finish_yes") + eventCount("tombol_unlimited_bbm"), 3);
}

TEST_F(TripActions, TheLowFuelAdvertGrantsUnlimitedFuelAndLogsEachStep) {
    GameManager& g = trip();
    ASSERT_NE(g.rewardedInterstitialAd, nullptr);  // loaded once at start-up
    // Both panels are set to the opposite of what the reward must leave, so the checks can't pass
    // by default.
    g.PanelFuelLimit->setActive(true);
    g.PanelKontrol->setActive(false);
    LogCapture log;
    adverts().scriptNext(AdvertSystem::Outcome::Watched);
    g.ShowRewardedInterstitialAd();
    frames(1);
    EXPECT_TRUE(fuel->unlimited);
    EXPECT_TRUE(g.PanelKontrol->activeSelf());
    EXPECT_FALSE(g.PanelFuelLimit->activeSelf());
    EXPECT_TRUE(log.contains("Rewarded interstitial ad has presented."));
    EXPECT_TRUE(log.contains("Rewarded interstitial ad has received a paid event."));
    EXPECT_TRUE(log.contains("Rewarded interstitial ad has dismissed presentation."));

    g.ShowRewardedInterstitialAd();  // it shows once a trip
    frames(1);
    EXPECT_TRUE(log.contains("Rewarded interstitial ad has failed to present."));
}

TEST_F(TripActions, ALowFuelAdvertThatFailedToLoadIsNeverShown) {
    // Outcomes are used up in the order the adverts load, and those loads happen during start-up,
    // so all three are queued before trip().
    adverts().scriptNext(AdvertSystem::Outcome::FailsToLoad);  // the interstitial's load
    adverts().scriptNext(AdvertSystem::Outcome::FailsToLoad);  // the rewarded advert's
    adverts().scriptNext(AdvertSystem::Outcome::FailsToLoad);  // the rewarded interstitial's
    GameManager& g = trip();
    EXPECT_EQ(g.rewardedInterstitialAd, nullptr);
    g.PanelFuelLimit->setActive(true);
    g.ShowRewardedInterstitialAd();
    // Ten seconds give a late load or reward time to show itself before the panel and the fuel are
    // checked.
    seconds(10);
    EXPECT_TRUE(g.PanelFuelLimit->activeSelf());
    EXPECT_FALSE(fuel->unlimited);
    // A rewarded advert that failed to load is shown as nothing and grants nothing; play goes on.
    g.TombolTeleport();
    seconds(10);
    // The advert object exists although its load failed, so the tap sets the flag and shows no
    // warning, unlike the test with a null advert.
    EXPECT_TRUE(g.rewardedTeleport);
    EXPECT_FALSE(g.WarningConnection->activeSelf());
}

}  // namespace
}  // namespace lintas
