// The fuel gauge: use by engine speed, the display, the low-fuel warning, the two offers, the
// empty tank, a refuel and unlimited fuel; and the fuel-station detector.
#include <gtest/gtest.h>

#include "input/blinker.h"
#include "input/game_input.h"
#include "platform/audio/audio_clip.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_physics.h"
#include "support/engine_fixture.h"
#include "trips/fuel.h"

namespace lintas {
namespace {

// The reading is taken by size, not sign, and falls into three open bands: 0 to 2000, 2000 to 4000
// and above 4000. The edges 0, 2000 and 4000 belong to no band and cost nothing, so 1999 gives
// 0.07, 2000 gives 0 and 2001 gives 0.15.
TEST(FuelUse, LitresPerSecondByEngineReading) {
    const struct {
        float r, litres;
    } cases[] = {
        {0, 0},       {1, 0.07f},    {1600, 0.07f}, {-1600, 0.07f}, {1999, 0.07f}, {2000, 0},
        {-2000, 0},   {2001, 0.15f}, {3999, 0.15f}, {4000, 0},      {4001, 0.4f},  {-9000, 0.4f},
    };
    for (auto c : cases) EXPECT_EQ(FuelSystem::litresPerSecond(c.r), c.litres) << c.r;
}

// Puts a real bus on a flat road and steps the engine, so fuel use follows from simulated engine
// speed. Tests set the idle speed to pick a band and write `current` directly to reach a level
// without waiting.
class FuelTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The input amounts are static and outlive a test, so they are cleared both here and in
        // TearDown.
        GameInput::resetAmounts();
        dt = 0.02;  // one physics step a frame
        SceneObject* ground = object("Road");
        // With a height of 1, the centre at -0.5 puts the road's surface at y = 0, just under the
        // bus, which starts at 0.05.
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->size = {400, 1, 400};
    }
    void TearDown() override {
        GameInput::resetAmounts();
        EngineTest::TearDown();
    }

    // The bus, standing with its engine idling at `idleRpm`.
    SceneObject* bus(float idleRpm) {
        SceneObject* v = engine->instantiate(*engine->templateObject("vehicles/bus"), Vec3{0, 0.05f, 0}, Quat{1, 0, 0, 0});
        // The gauge reads twice this figure: 800 gives 1600 (0.07 litres a second), 1000 gives
        // exactly 2000 (nothing) and 2500 gives 5000 (0.4).
        v->getComponent<VehiclePhysics>()->engine.idleRpm = idleRpm;
        return v;
    }

    // The driving screen's fuel gauge with its panels, texts, icon and warning sound.
    FuelSystem* gauge() {
        SceneObject* screen = object("Fuel");
        auto* warning = screen->addComponent<AudioSource>();
        warning->playOnAwake = false;
        // Looping keeps the source playing until the gauge stops it, so isPlaying() shows the
        // state of the warning.
        warning->loop = true;
        warning->clip = AudioClip::fromSamples("warning", 1, 1000, std::vector<float>(1000, 0.5f));
        auto* g = screen->addComponent<FuelSystem>();
        g->PanelKontrol = object("PanelKontrol");
        // The list holds the addresses of the fields, so the loop fills the gauge's own
        // references. The panels start hidden, which lets a test tell when the gauge opens one.
        for (Ref<SceneObject>* panel : {&g->PanelFuelEmpty, &g->PanelFuelLimit, &g->PanelFuelUnlimited}) {
            *panel = object("Panel");
            (*panel)->setActive(false);
        }
        SceneObject* number = object("fuelText", screen);
        // fuelText is the object and fuelTxt the text on it. The blinker switches the whole object
        // on and off, so tests see blinking through activeSelf().
        g->fuelText = number;
        g->fuelTxt = number->addComponent<Text>();
        number->addComponent<Blinker>()->flashing_Label = number;
        g->fuelSisa = object("Sisa", screen)->addComponent<Text>();
        g->fuelIcon = object("Icon", screen);
        icon = g->fuelIcon->addComponent<Image>();
        g->fuelUnlimitedIcon = object("Unlimited icon", screen);
        g->fuelUnlimitedIcon->setActive(false);
        g->ButtonFuelUnlimited = object("Unlimited button", screen);
        return g;
    }

    Image* icon = nullptr;
};

TEST_F(FuelTest, IdlingAt800UsesSevenHundredthsOfALitreASecondAndAt1000Nothing) {
    for (float idle : {800.0f, 1000.0f}) {
        // A second idle speed needs a new engine, or the first bus and gauge would still be there.
        // The first pass also replaces the one built before the test.
        engine.reset();
        SetUp();
        bus(idle);
        FuelSystem* g = gauge();
        // One second for the engine speed to settle before the starting level is read.
        frames(50);
        float before = g->current;
        seconds(10);
        EXPECT_NEAR(g->currentRPM, 2 * idle, 1) << idle;
        // Ten seconds at 0.07 make 0.7 litres.
        EXPECT_NEAR(before - g->current, idle == 800 ? 0.7f : 0.0f, 0.01f) << idle;
    }
}

TEST_F(FuelTest, TheFirstOfferComesAfterAboutTenLitresAndOnlyOncePerTrip) {
    bus(2500);  // r = 5000: 0.4 litres a second
    FuelSystem* g = gauge();
    frames(2);
    EXPECT_FALSE(g->PanelFuelLimit->activeSelf());
    while (!g->PanelFuelLimit->activeSelf() && engine->time() < 60) frames(1);
    EXPECT_TRUE(g->adsSatu);
    // The offer comes on the frame that reaches 140 of 150, so the overshoot is at most one
    // frame's use, 0.4 * 0.02 = 0.008 litres, plus rounding.
    EXPECT_NEAR(g->kapasitas - g->current, 10, 0.4f * 0.02f + 1e-3f);
    EXPECT_NEAR(engine->time(), 25, 0.1);

    g->PanelFuelLimit->setActive(false);
    g->resetFuel();
    // 30 seconds use 12 litres, taking the refilled tank from 150 to about 138, past the first
    // threshold once more.
    seconds(30);  // below 140 again
    EXPECT_LT(g->current, 140);
    EXPECT_FALSE(g->PanelFuelLimit->activeSelf());
    EXPECT_FALSE(g->adsDua);

    // One frame takes 0.008 litres, so 20.005 becomes 19.997 and crosses 20.
    g->current = 20.005f;
    frames(1);
    EXPECT_TRUE(g->PanelFuelLimit->activeSelf());  // the second offer, at 20
    EXPECT_TRUE(g->adsDua);
}

TEST_F(FuelTest, TheWarningSwitchesOnlyAsTheLevelCrosses25AndARefuelEndsIt) {
    bus(2500);
    FuelSystem* g = gauge();
    frames(2);
    // Capture starts here, so the counts below cover this one warning and its end.
    LogCapture log;
    // The first frame leaves 25.004, still above the threshold, and the second leaves 24.996,
    // which crosses it.
    g->current = 25.012f;
    frames(1);
    EXPECT_FALSE(g->notification);
    frames(1);
    EXPECT_TRUE(g->notification);
    EXPECT_TRUE(g->audioSource->isPlaying());
    EXPECT_EQ(icon->color, (Color{1, 0, 0, 1}));
    bool hidden = false;
    // The blink's phase is not known, so 1.2 seconds of frames are watched for one in which the
    // number is hidden.
    for (int f = 0; f < 60; ++f) {
        frames(1);
        hidden = hidden || !g->fuelText->activeSelf();
    }
    EXPECT_TRUE(hidden);  // the number blinks
    // The level stayed below 25 for all those frames, yet the sound was started once: the crossing
    // triggers it, not the low level.
    EXPECT_EQ(log.count("audio play"), 1u);

    g->current = 20;
    g->resetFuel();
    frames(1);
    EXPECT_FALSE(g->notification);
    EXPECT_FALSE(g->audioSource->isPlaying());
    EXPECT_EQ(icon->color, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(g->fuelText->activeSelf());
    EXPECT_EQ(log.count("audio stop"), 1u);
    EXPECT_EQ(log.count("Fuel Reset"), 1u);
    EXPECT_EQ(g->fuelTxt->text, "150");
    frames(120);
    EXPECT_TRUE(g->fuelText->activeSelf());
}

TEST_F(FuelTest, AnEmptyTankStopsTheVehicleUntilUnlimitedFuelBringsTheControlsBack) {
    bus(2500);
    FuelSystem* g = gauge();
    frames(2);
    // Less than the 0.008 litres a frame uses, so the level has to be clamped to reach exactly 0
    // and not go negative.
    g->current = 0.005f;
    frames(1);
    EXPECT_EQ(g->current, 0);
    EXPECT_TRUE(g->PanelFuelEmpty->activeSelf());
    EXPECT_FALSE(g->PanelKontrol->activeSelf());
    EXPECT_EQ(g->fuelSisa->text, "000");
    // Stands for a driver still pressing: with the tank empty, the next frame must overwrite both
    // amounts with 0.
    GameInput::accelAmount = 1;
    GameInput::steerAmount = -1;
    frames(1);
    EXPECT_EQ(GameInput::accelAmount, 0);
    EXPECT_EQ(GameInput::steerAmount, 0);

    g->resetFuel();  // a station fills the tank but leaves both panels
    frames(1);
    EXPECT_TRUE(g->PanelFuelEmpty->activeSelf());
    EXPECT_FALSE(g->PanelKontrol->activeSelf());

    // The refill above ended the empty state, so the tank is drained again to start unlimited fuel
    // from empty.
    g->current = 0;
    frames(1);
    g->freeUnlimitedFuel();
    frames(1);
    EXPECT_FALSE(g->PanelFuelEmpty->activeSelf());
    EXPECT_TRUE(g->PanelKontrol->activeSelf());
    seconds(5);
    // Five seconds at this engine speed would otherwise use 2 litres.
    EXPECT_EQ(g->current, g->kapasitas);
    EXPECT_FALSE(g->fuelText->activeSelf());
    EXPECT_TRUE(g->fuelUnlimitedIcon->activeSelf());
    EXPECT_FALSE(g->ButtonFuelUnlimited->activeSelf());
}

TEST_F(FuelTest, TheStationDetectorNamesTheStationWhileInsideAndKeepsItAfterwards) {
    SceneObject* car = object("Car");
    // A kinematic body is not moved by gravity, so the car stays where the test puts it.
    car->addComponent<Rigidbody>()->bodyType = BodyType::Kinematic;
    car->addComponent<BoxCollider>()->size = {2, 2, 4};
    car->transform().setPosition({50, 1, 0});
    auto* detector = car->addComponent<FuelManager>();
    SceneObject* station = object("POM 1");
    station->setTag("POM");
    station->transform().setPosition({0, 1, 0});
    auto* volume = station->addComponent<BoxCollider>();
    volume->size = {10, 4, 10};
    volume->isTrigger = true;
    frames(2);
    EXPECT_FALSE(detector->atStop());

    car->transform().setPosition({0, 1, 0});
    // Moving the transform does not itself report an overlap; physics steps have to run before the
    // detector knows.
    frames(2);
    EXPECT_TRUE(detector->FuelPump);
    EXPECT_EQ(detector->stopMarker(), station);
    car->transform().setPosition({50, 1, 0});
    frames(2);
    EXPECT_FALSE(detector->FuelPump);
    // Leaving clears the flag but not the marker, so the last station can still be looked up.
    EXPECT_EQ(detector->Tanda.get(), station);
}

}  // namespace
}  // namespace lintas
