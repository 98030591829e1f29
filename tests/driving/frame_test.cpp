// The per-frame step: money, the stop buttons from the vehicle's detectors, the finish and the sea.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "play_scene.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {

using testing::PlayScene;

// A detector standing in for the trip's stop detectors.
class FakeStop : public StopDetector {
public:
    Kind kind = Kind::Fuel;
    bool here = false;
    Ref<SceneObject> marker, waiting;
    std::vector<Ref<SceneObject>> riders;

    Kind stopKind() const override { return kind; }
    bool atStop() const override { return here; }
    SceneObject* stopMarker() const override { return marker.get(); }
    SceneObject* stopObject() const override { return waiting.get(); }
    std::vector<Ref<SceneObject>> stopPassengers() const override { return riders; }
};

class FrameLoop : public PlayScene {
protected:
    FakeStop* stop(StopDetector::Kind kind, const char* name) {
        auto* s = gm->player->addComponent<FakeStop>();
        s->kind = kind;
        s->marker = object(std::string(name) + " marker");
        s->waiting = object(std::string(name) + " waiting");
        return s;
    }
};

TEST_F(FrameLoop, MoneyIsReloadedAndShownWithGroupSeparatorsEveryFrame) {
    GameManager& g = play();
    EXPECT_EQ(g.Uang->text, "4,000");  // the empty store's first load
    keys::Currency.write(1234567);
    frames(1);
    EXPECT_EQ(Keuangan::currency, 1234567);
    EXPECT_EQ(g.Uang->text, "1,234,567");
    keys::Currency.write(-25000);
    frames(1);
    EXPECT_EQ(g.Uang->text, "-25,000");
}

TEST_F(FrameLoop, LaterStopsWinTheMarkerButEveryButtonShows) {
    GameManager& g = play();
    FakeStop* fuel = stop(StopDetector::Kind::Fuel, "Pump");
    FakeStop* passengers = stop(StopDetector::Kind::Passengers, "Halte");
    passengers->riders = {object("Rider 1"), object("Rider 2")};
    g.fuelManager = fuel;
    g.penumpangManager = passengers;
    fuel->here = passengers->here = true;
    frames(1);

    EXPECT_TRUE(g.FuelPump && g.Penumpang);
    EXPECT_TRUE(g.ButtonFuel->activeSelf());
    EXPECT_TRUE(g.ButtonBukaPintu->activeSelf());
    EXPECT_EQ(g.Tanda.get(), passengers->marker.get());  // passengers over fuel
    EXPECT_EQ(g.Barang.get(), passengers->waiting.get());
    EXPECT_EQ(g.daftarPenumpang.size(), 2u);

    // Leaving hides the buttons at once, but the fields still name the last stop.
    fuel->here = passengers->here = false;
    frames(1);
    EXPECT_FALSE(g.ButtonFuel->activeSelf());
    EXPECT_FALSE(g.ButtonBukaPintu->activeSelf());
    EXPECT_EQ(g.Tanda.get(), passengers->marker.get());
    EXPECT_EQ(g.Barang.get(), passengers->waiting.get());
    EXPECT_EQ(g.daftarPenumpang.size(), 2u);
}

TEST_F(FrameLoop, FerryWinsOverCargoAndItsMoverIsTaken) {
    GameManager& g = play();
    FakeStop* cargo = stop(StopDetector::Kind::Cargo, "Gudang");
    FakeStop* ferry = stop(StopDetector::Kind::Ferry, "Kapal");
    g.pickupManager = cargo;
    g.kapalManager = ferry;
    cargo->here = ferry->here = true;
    frames(1);
    EXPECT_TRUE(g.ButtonPickup->activeSelf());
    EXPECT_TRUE(g.ButtonKapal->activeSelf());
    EXPECT_EQ(g.Tanda.get(), ferry->marker.get());
    EXPECT_EQ(g.Barang.get(), ferry->waiting.get());
    EXPECT_FALSE(g.waypointMover);  // this ferry carries no mover

    ferry->here = false;
    frames(1);
    EXPECT_FALSE(g.ButtonKapal->activeSelf());
    EXPECT_TRUE(g.ButtonPickup->activeSelf());
    EXPECT_EQ(g.Tanda.get(), cargo->marker.get());
}

TEST_F(FrameLoop, DetectorsOnTheVehicleAreFoundWhenTheSceneStarts) {
    keys::Currency.write(4000);
    engine->loadScene("Play");
    frames(1);
    gm = engine->findComponent<GameManager>();
    auto* pump = gm->player->addComponent<FakeStop>();  // before the controller starts
    frames(1);
    EXPECT_EQ(gm->fuelManager.get(), pump);
    EXPECT_FALSE(gm->penumpangManager);
}

TEST_F(FrameLoop, FinishHidesTheControlsAndZeroesTheInputsEveryFrame) {
    GameManager& g = play();
    g.vehicleSound->Finish = true;
    GameInput::accelAmount = 1;
    GameInput::steerAmount = -1;
    frames(1);
    EXPECT_FALSE(g.PanelKontrol->activeSelf());
    EXPECT_TRUE(g.PanelFinish->activeSelf());
    EXPECT_FALSE(g.PanelTopMenu->activeSelf());
    EXPECT_EQ(GameInput::accelAmount, 0);
    EXPECT_EQ(GameInput::steerAmount, 0);
    GameInput::brakeAmount = 1;
    GameInput::handbrakeAmount = 1;
    frames(1);
    EXPECT_EQ(GameInput::brakeAmount, 0);
    EXPECT_EQ(GameInput::handbrakeAmount, 0);
    EXPECT_TRUE(engine->isSceneLoaded("Play"));  // the finish panel waits for the player
}

// The vehicle's sound raises its flags for the volumes the driving scene names "Finish" and "Laut".
TEST_F(FrameLoop, DrivingIntoAFinishVolumeShowsTheFinishPanel) {
    GameManager& g = play();
    g.player->addComponent<Rigidbody>();  // the fixture's bus stands on no physics of its own
    SceneObject* finish = object("Finish volume");
    finish->setTag("Finish");
    finish->transform().setPosition(g.player->transform().position());
    auto* box = finish->addComponent<BoxCollider>();
    box->size = {30, 30, 30};
    box->isTrigger = true;
    frames(3);
    EXPECT_TRUE(g.vehicleSound->Finish);
    EXPECT_TRUE(g.PanelFinish->activeSelf());
    EXPECT_FALSE(g.vehicleSound->Laut);
}

TEST_F(FrameLoop, FallingIntoTheSeaReturnsToTheMenuAboutASecondLater) {
    GameManager& g = play();
    seconds(2.5);  // the trip's own fade-out is over
    g.vehicleSound->Laut = true;
    frames(1);
    EXPECT_FALSE(g.PanelKontrol->activeSelf());
    EXPECT_TRUE(g.PanelFailed->activeSelf());
    g.TombolLampuUtama();  // whatever else is pressed
    g.BukaPintuKiri();
    g.TombolHome();        // a return already on its way is not started again
    seconds(0.9);
    ASSERT_TRUE(g.screenFade);
    EXPECT_GT(g.screenFade->color.a, 0.8f);  // the fade darkens instead of starting over each frame
    EXPECT_NEAR(secondsUntilMenu() + 0.9, 1.0, 0.05);
    ASSERT_EQ(events->events.size(), 1u);  // the return starts once a trip
    EXPECT_EQ(events->events.front().name, "kembali_kemenu");
}

// A pedal held when the last trip ended (home button, the sea) never got its release: every
// target is at rest when the next trip starts.
TEST_F(FrameLoop, ATripStartsWithEveryInputTargetAtRest) {
    GameInput::accelAmount = 1;
    GameInput::steerAmount = -1;
    GameInput::brakeAmount = 1;
    GameInput::handbrakeAmount = 1;
    play();
    EXPECT_EQ(GameInput::accelAmount, 0);
    EXPECT_EQ(GameInput::steerAmount, 0);
    EXPECT_EQ(GameInput::brakeAmount, 0);
    EXPECT_EQ(GameInput::handbrakeAmount, 0);
}

}  // namespace
}  // namespace lintas
