// Junction signal timings and the choice of the junction set by traffic side.
#include <gtest/gtest.h>

#include "shared/driving_scene.h"
#include "support/engine_fixture.h"
#include "traffic/junctions.h"
#include "traffic/stand_ins.h"

namespace lintas {
namespace {

// Checks the signal cycle at three levels: the pure function greenSignalAt, the junction
// components that add each frame's time to a timer and switch lamp objects, and the light manager
// that picks a junction set by traffic side. The junction tests place the timer just before a
// boundary, run single frames of a chosen length and read the lamps back as a string. Lamps keep
// their state between frames, so the order of the frames matters.
TEST(SignalTimes, GreenPhasesAndPauses) {
    struct Case {
        float timer;
        int crossroads, tJunction;
    };
    // Signal k is green from 13 * (k - 1) for 10 seconds, start included and end excluded, then
    // all are red (0) for 3. Signal 3 thus runs from 26 up to 36. The last signal has no pause
    // after it: the result is -1 from 36 on with three signals and from 49 on with four.
    const Case cases[] = {
        {0, 1, 1},       {9.99f, 1, 1},  {10, 0, 0},      {12.99f, 0, 0}, {13, 2, 2},  {22.99f, 2, 2},
        {23, 0, 0},      {26, 3, 3},     {35.99f, 3, 3},  {36, 0, -1},    {39, 4, -1}, {48.99f, 4, -1},
        {49, -1, -1},    {60, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(greenSignalAt(c.timer, 4), c.crossroads) << c.timer;
        EXPECT_EQ(greenSignalAt(c.timer, 3), c.tJunction) << c.timer;
    }
}

class JunctionTest : public testing::EngineTest {
protected:
    Perempatan* crossroads() {
        SceneObject* o = object("Perempatan");
        auto* p = o->addComponent<Perempatan>();
        Ref<SceneObject>* slots[] = {&p->Merah1, &p->Hijau1, &p->Merah2, &p->Hijau2,
                                     &p->Merah3, &p->Hijau3, &p->Merah4, &p->Hijau4};
        // Even slots are red and odd ones green, and i / 2 + 1 is the signal's number: slot 5 is
        // "Hijau3". greens() relies on lamps being filled in this order.
        for (int i = 0; i < 8; ++i) {
            SceneObject* lamp = object((i % 2 ? "Hijau" : "Merah") + std::to_string(i / 2 + 1), o);
            *slots[i] = lamp;
            lamps.push_back(lamp);
        }
        return p;
    }
    // Which signals show green, as "1000"; a signal showing both or neither is '?'.
    std::string greens() const {
        std::string s;
        for (std::size_t i = 0; i < lamps.size(); i += 2) {
            bool red = lamps[i]->activeSelf(), green = lamps[i + 1]->activeSelf();
            // Equal states are tested first, so a pair that is both on or both off cannot pass for
            // a valid signal.
            s += red == green ? '?' : green ? '1' : '0';
        }
        return s;
    }
    void frameOf(float seconds) {
        dt = seconds;
        frames(1);
    }
    std::vector<SceneObject*> lamps;
};

TEST_F(JunctionTest, CrossroadsTurnsAllRedAtTenThenSignalTwoAtThirteen) {
    Perempatan* p = crossroads();
    p->timer = 9.5f;
    frameOf(0.25f);
    EXPECT_EQ(greens(), "1000");
    // 9.5 and 0.25 are exact in binary, so the timer lands on the boundary itself and can be
    // compared without a tolerance.
    frameOf(0.25f);  // exactly 10.0
    EXPECT_EQ(p->timer, 10.0f);
    EXPECT_EQ(greens(), "0000");
    p->timer = 12.5f;
    frameOf(0.25f);
    EXPECT_EQ(greens(), "0000");
    frameOf(0.25f);  // exactly 13.0
    EXPECT_EQ(greens(), "0100");
}

TEST_F(JunctionTest, TheFramePastFortyNineResetsWithoutChangingASignal) {
    Perempatan* p = crossroads();
    p->timer = 48.7f;
    frameOf(0.2f);
    EXPECT_EQ(greens(), "0001");
    frameOf(0.2f);  // 48.9 -> 49.1
    // The timer goes back to 0 and drops the 0.1 left over. Signal 4 stays green through this
    // frame, and signal 1 takes over in the next, at 0.2.
    EXPECT_EQ(p->timer, 0.0f);
    EXPECT_EQ(greens(), "0001");
    frameOf(0.2f);
    EXPECT_EQ(greens(), "1000");
}

TEST_F(JunctionTest, TJunctionCyclesInThirtySixSeconds) {
    SceneObject* o = object("Pertigaan");
    auto* t = o->addComponent<Pertigaan>();
    Ref<SceneObject>* slots[] = {&t->Merah1, &t->Hijau1, &t->Merah2, &t->Hijau2, &t->Merah3, &t->Hijau3};
    for (int i = 0; i < 6; ++i) {
        SceneObject* lamp = object("lamp" + std::to_string(i), o);
        *slots[i] = lamp;
        lamps.push_back(lamp);
    }
    t->timer = 35.5f;
    // 35.75 is still inside signal 3's phase, which ends at 36.
    frameOf(0.25f);
    EXPECT_EQ(greens(), "001");
    frameOf(0.5f);  // 36.25: reset, nothing changes
    EXPECT_EQ(t->timer, 0.0f);
    EXPECT_EQ(greens(), "001");
    frameOf(0.25f);
    EXPECT_EQ(greens(), "100");
}

TEST_F(JunctionTest, LightManagerActivatesTheSetOfTheTrafficSide) {
    for (LajurTraffic side : {LajurKiri, LajurKanan}) {
        // The old engine goes before the new one is built, and each side starts with an empty
        // scene, so the controller found by its tag is the one made in this pass.
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{});
        SceneObject* gc = object("GameManager");
        gc->setTag("GameController");
        gc->addComponent<testing::StandInGameManager>()->lajurTraffic = side;
        SceneObject* kiri = object("Kiri");
        SceneObject* kanan = object("Kanan");
        // The sets start as left-hand traffic needs them, so the right-hand pass has to switch
        // both.
        kanan->setActive(false);
        auto* lights = object("Lights")->addComponent<TrafficLightManager>();
        lights->PerempatanKiri = kiri;
        lights->PerempatanKanan = kanan;
        frames(1);
        EXPECT_EQ(kiri->activeSelf(), side == LajurKiri);
        EXPECT_EQ(kanan->activeSelf(), side == LajurKanan);
        EXPECT_EQ(lights->gameManager.get(), gc);
    }
}

TEST_F(JunctionTest, WithoutAControllerTrafficKeepsLeft) {
    // No object carries the controller tag yet, so this covers the lookup finding nothing.
    EXPECT_EQ(lajurTrafficOf(findGameController()), LajurKiri);
    SceneObject* gc = object("GameManager");
    gc->setTag("GameController");
    EXPECT_EQ(lajurTrafficOf(findGameController()), LajurKiri);  // tagged, but nothing holds a side
}

}  // namespace
}  // namespace lintas
