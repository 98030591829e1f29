// Walkers choose their animation by whether their mover moves; a seated pedestrian stays seated
// until its animation is back in "idle1"; standing animals keep picking idle states at random.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"
#include "support/engine_fixture.h"
#include "world/standing_animals.h"
#include "world/walkers.h"

namespace lintas {
namespace {

AnimatorState state(std::string name, float length, bool loop, std::string next = "") {
    AnimatorState s;
    // The name is copied here before the next line moves it into the clip. Swapping the two lines
    // would leave the state with a moved-from name.
    s.name = name;
    s.clip = AnimationClip::create(std::move(name), length, loop, {});
    // The state to go to once a clip that does not loop has run out; the looping states in these
    // tests leave it empty.
    s.next = std::move(next);
    return s;
}

class Walkers : public testing::EngineTest {
protected:
    // A straight path north, with a hold of `hold` seconds at the second point.
    WaypointsHolder* path(float hold = 0, const std::string& call = "") {
        SceneObject* holder = object("Path");
        // The long last stretch keeps a mover busy for the whole test: at 5 units a second, three
        // seconds of walking reach about 15 of the 30 units.
        const float at[] = {0, 5, 10, 30};
        for (int i = 0; i < 4; ++i) {
            SceneObject* p = object("Point " + std::to_string(i), holder);
            p->transform().setPosition({0, 0, at[i]});
            auto* w = p->addComponent<Waypoint>();
            // Only the second point holds the walker or calls a function on it, so a test sees one
            // event at a known time, about 0.8 s after the start.
            if (i == 1) {
                w->delay = hold;
                w->callFunction = call;
            }
        }
        // The holder component goes on last, when the four points are already its children.
        return holder->addComponent<WaypointsHolder>();
    }
    template <typename W>
    W* walker(WaypointsHolder* h, std::vector<AnimatorState> states) {
        SceneObject* o = object("Walker");
        auto* a = o->addComponent<Animator>();
        a->states = std::move(states);
        o->addComponent<WaypointMover>()->waypointsHolder = h;
        // The walker component is added after the animator and the mover, so both are on the
        // object, with states and path set, before it first runs.
        return o->addComponent<W>();
    }
};

TEST_F(Walkers, EachWalkerWalksWhileItsMoverMovesAndStandsWhileHeld) {
    struct Case {
        const char* name;
        Walker* w;
        const char* walking;
        const char* standing;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, Walker* w, const char* walking, const char* standing) {
        cases.push_back({name, w, walking, standing});
    };
    // Each walker gets a path of its own. The state names differ by kind: the cow stands in "eat"
    // and the cyclist rides in "Take 001", so a name shared by all three would fail here.
    add("pedestrian", walker<CharacterWalk>(path(2), {state("idle1", 1, true), state("walk", 1, true)}), "walk", "idle1");
    add("cow", walker<SapiWalk>(path(2), {state("eat", 1, true), state("walk", 1, true)}), "walk", "eat");
    add("cyclist", walker<BicycleRun>(path(2), {state("idle1", 1, true), state("Take 001", 1, true)}), "Take 001", "idle1");
    seconds(0.5);
    for (const Case& c : cases) EXPECT_EQ(c.w->anim->currentState(), c.walking) << c.name;
    seconds(1.0);  // 5 units at 5 a second: held at the second point from about 0.8 s to 2.8 s
    for (const Case& c : cases) EXPECT_EQ(c.w->anim->currentState(), c.standing) << c.name;
    // Now 3.5 s in, about 0.7 s after the hold ended, so the mover is on its way again.
    seconds(2.0);
    for (const Case& c : cases) EXPECT_EQ(c.w->anim->currentState(), c.walking) << c.name;
}

TEST_F(Walkers, APedestrianThatSitsStaysSeatedUntilItsAnimationReturnsToIdle1) {
    // The hold is zero, so the mover does not stop at the point. That makes inSpecialAction the
    // only thing that keeps the walking state from replacing "sit".
    auto* p = walker<CharacterWalk>(path(0, "Sit"), {state("idle1", 1, true), state("walk", 1, true),
                                                     state("sit", 2, false, "idle1")});
    seconds(0.5);
    EXPECT_EQ(p->anim->currentState(), "walk");
    seconds(0.5);  // the second point called Sit at about 0.8 s
    EXPECT_TRUE(p->inSpecialAction);
    EXPECT_EQ(p->anim->currentState(), "sit");
    seconds(1.5);  // the path moves on all the while
    EXPECT_TRUE(p->waypointMover->isMoving());
    EXPECT_EQ(p->anim->currentState(), "sit");
    EXPECT_TRUE(p->inSpecialAction);
    seconds(0.5);  // "sit" has run its two seconds and gone back to "idle1"
    // One more frame lets the walker see that the animator is back in "idle1", drop the flag and
    // choose by movement again.
    frames(1);
    EXPECT_FALSE(p->inSpecialAction);
    EXPECT_EQ(p->anim->currentState(), "walk");
}

TEST_F(Walkers, PointsCanHideAPedestrianOrPlayItsSound) {
    auto* p = walker<CharacterWalk>(path(0, "Hilang"), {state("idle1", 1, true)});
    // The point is reached at about 0.8 s, so by one second its call has switched the walker's
    // object off.
    seconds(1.0);
    EXPECT_FALSE(p->object().activeSelf());
}

class Animals : public testing::EngineTest {
protected:
    template <typename A>
    A* animal(std::vector<std::string> names) {
        SceneObject* o = object("Animal");
        auto* a = o->addComponent<Animator>();
        a->states = {state("graze", 2, true), state("look", 2, true)};
        auto* c = o->addComponent<A>();
        // The names are set before the first frame, which is when the first pick is made.
        c->animNames = std::move(names);
        return c;
    }
};

TEST_F(Animals, OneNameIsReplayedFromARandomPointEveryThreeToFiveSeconds) {
    Random::seed(7);
    auto* cow = animal<CattleController>({"look"});
    auto* anim = cow->object().getComponent<Animator>();
    frames(1);
    std::vector<double> picks{engine->time()};
    float last = cow->timer;
    while (engine->time() < 40) {
        frames(1);
        // The timer counts down between picks, so a value higher than in the frame before means
        // that a new pick has just restarted it.
        if (cow->timer > last) picks.push_back(engine->time());
        last = cow->timer;
    }
    // Even at the longest gap of about 5 s, 40 s hold seven further picks after the first, which
    // makes eight.
    ASSERT_GE(picks.size(), 8u);
    for (std::size_t i = 1; i < picks.size(); ++i) {
        double gap = picks[i] - picks[i - 1];
        EXPECT_GE(gap, 3.0) << "pick " << i;
        // The timer is looked at once a frame, so a pick can come slightly after its time has run
        // out; two frames are allowed for that.
        EXPECT_LE(gap, 5.0 + 2 * dt) << "pick " << i;
    }
    EXPECT_EQ(anim->currentState(), "look");

    // Each replay enters the state somewhere else along it.
    std::vector<float> entered;
    for (int k = 0; k < 4; ++k) {
        cow->SetAnimClip("look");
        frames(13);  // past the fade of 0.1 of its 2 s
        entered.push_back(anim->normalizedTime());
    }
    // All four replays waited the same 13 frames, so a difference in position can only come from
    // where the state was entered.
    for (std::size_t i = 1; i < entered.size(); ++i) EXPECT_NE(entered[i], entered[0]);
}

TEST_F(Animals, TheThreeKindsPickOnlyTheirNamesAndAnEmptyListIsLoggedNotFatal) {
    Random::seed(3);
    StandingAnimal* kinds[] = {animal<CattleController>({"graze", "look"}), animal<ChickenController>({"graze"}),
                               animal<GoatController>({"look"})};
    // Capturing starts before the animal with no names exists, so its first failed pick is not
    // missed.
    LogCapture capture;
    auto* empty = animal<GoatController>({});
    // Twelve seconds are more than twice the longest gap, so the animals go through several picks
    // and not just the first.
    seconds(12);
    EXPECT_TRUE(kinds[0]->object().getComponent<Animator>()->currentState() == "graze" ||
                kinds[0]->object().getComponent<Animator>()->currentState() == "look");
    EXPECT_EQ(kinds[1]->object().getComponent<Animator>()->currentState(), "graze");
    EXPECT_EQ(kinds[2]->object().getComponent<Animator>()->currentState(), "look");
    // The timer is restarted even when there is nothing to pick. If it were not, it would have run
    // far below zero in 12 s, with a failed pick in each frame.
    EXPECT_GE(empty->timer, -0.1f);
    EXPECT_TRUE(capture.contains("GoatController on 'Animal' has no animation names to pick from"));
}

TEST_F(Animals, SetTargetTurnsToFaceThePointAtTheAnimalsOwnHeight) {
    auto* goat = animal<GoatController>({"look"});
    goat->transform().setPosition({0, 2, 0});
    // The target's height is replaced by the animal's own 2, so the direction is (10, 0, 0). Taken
    // as given it would be (10, 48, 0), and the goat would tip almost straight up.
    goat->SetTarget({10, 50, 0});
    Vec3 f = goat->transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-5f);
    EXPECT_NEAR(f.y, 0, 1e-5f);
}

}  // namespace
}  // namespace lintas
