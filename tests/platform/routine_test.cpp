// Routines and timed calls: where in the frame they resume, who owns them, how they end.
#include <gtest/gtest.h>

#include <map>

#include "platform/log/log.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// Checks when the scheduler resumes a routine, what ends it early, and how calls by name arrive.
// Runner's routines and frame hooks write into one list of marks, so a single comparison shows
// their order within a frame. Juggler counts ticks by name instead, because its routines start and
// stop one another while the scheduler is going through them. A routine runs to its first wait
// inside startRoutine(), so the expected counts include what happens before any frame has passed.
class Runner : public Component {
public:
    std::vector<std::string> marks;
    int ticks = 0;

    Routine Counting() {
        marks.push_back("first");
        co_await nextFrame();
        marks.push_back("second");
        co_await waitSeconds(0.5f);
        marks.push_back("after half a second");
    }
    // Counts before it waits, so after n frames the total is n + 1.
    Routine Forever() {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
    Routine Inner() {
        marks.push_back("inner start");
        co_await nextFrame();
        marks.push_back("inner end");
    }
    Routine Outer() {
        marks.push_back("outer start");
        // Awaiting a routine runs it as part of this one, which goes on only when Inner() has
        // ended.
        co_await Inner();
        marks.push_back("outer end");
    }
    Routine AtEnd() {
        co_await endOfFrame();
        marks.push_back("end of frame");
    }
    Routine Physics() {
        co_await nextPhysicsStep();
        marks.push_back("physics " + std::to_string(Engine::current().physicsStepCount()));
    }
    // The wait comes first so that the exception is thrown while the scheduler resumes the routine
    // and not inside startRoutine().
    Routine Throws() {
        co_await nextFrame();
        throw std::runtime_error("boom");
    }
    void Tick() { ++ticks; }
    void onFrame() override { marks.push_back("frame"); }
    void onLateFrame() override { marks.push_back("late"); }
    // Registers Tick under its name, which is how the strings given to invoke() and sendMessage()
    // find it.
    static void describe(Describe<Runner>& d) { d.op("Tick", &Runner::Tick); }
};

using RoutineTest = testing::EngineTest;

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceAndResumesAfterTheFrameHooks) {
    auto* r = object("r")->addComponent<Runner>();
    RoutineHandle h = r->startRoutine(r->Counting());
    EXPECT_EQ(r->marks, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(h.running());
    frames(1);
    EXPECT_EQ(r->marks, (std::vector<std::string>{"first", "frame", "second", "late"}));
    // The half second is counted from the frame that wrote "second". After 0.45 s it is not over
    // yet, and after 0.55 s it is.
    seconds(0.45);
    EXPECT_EQ(std::count(r->marks.begin(), r->marks.end(), "after half a second"), 0);
    seconds(0.1);
    EXPECT_EQ(std::count(r->marks.begin(), r->marks.end(), "after half a second"), 1);
    EXPECT_EQ(h.state(), RoutineState::Finished);
}

TEST_F(RoutineTest, WaitsForTheEndOfTheFrameAndTheNextPhysicsStep) {
    auto* r = object("r")->addComponent<Runner>();
    // A first frame is run and its marks are cleared, so the list below holds one frame only.
    frames(1);
    r->marks.clear();
    r->startRoutine(r->AtEnd());
    r->startRoutine(r->Physics());
    std::uint64_t steps = engine->physicsStepCount();
    // A frame of this length contains one physics step, so the routine sees the step count raised
    // by exactly 1.
    dt = 0.02;
    frames(1);
    EXPECT_EQ(r->marks, (std::vector<std::string>{"physics " + std::to_string(steps + 1), "frame", "late", "end of frame"}));
}

TEST_F(RoutineTest, AwaitedRoutineRunsAsASubRoutine) {
    auto* r = object("r")->addComponent<Runner>();
    frames(1);
    r->marks.clear();
    RoutineHandle h = r->startRoutine(r->Outer());
    EXPECT_EQ(r->marks, (std::vector<std::string>{"outer start", "inner start"}));
    frames(1);
    // The inner end and the outer end fall in the same frame, so returning from an awaited routine
    // costs no extra frame.
    EXPECT_EQ(r->marks, (std::vector<std::string>{"outer start", "inner start", "frame", "inner end", "outer end", "late"}));
    EXPECT_EQ(h.state(), RoutineState::Finished);
}

TEST_F(RoutineTest, DeactivationAbortsButDisablingTheComponentDoesNot) {
    SceneObject* o = object("r");
    auto* r = o->addComponent<Runner>();
    RoutineHandle h = r->startRoutine(r->Forever());
    frames(3);
    // One tick on starting and one for each of the 3 frames.
    EXPECT_EQ(r->ticks, 4);
    r->setEnabled(false);
    frames(2);
    EXPECT_EQ(r->ticks, 6);  // routines run on while only the component is disabled
    EXPECT_TRUE(h.running());
    o->setActive(false);
    EXPECT_EQ(h.state(), RoutineState::Aborted);
    o->setActive(true);
    frames(2);
    EXPECT_EQ(r->ticks, 6);  // not restarted
}

TEST_F(RoutineTest, DestroyingTheOwnerAbortsAndAStopEndsOne) {
    SceneObject* o = object("r");
    auto* r = o->addComponent<Runner>();
    // Two runs of the same routine have separate handles, so stopping one must leave the other
    // running.
    RoutineHandle a = r->startRoutine(r->Forever());
    RoutineHandle b = r->startRoutine(r->Forever());
    r->stopRoutine(a);
    EXPECT_EQ(a.state(), RoutineState::Aborted);
    EXPECT_TRUE(b.running());
    engine->destroy(o);
    frames(1);
    EXPECT_EQ(b.state(), RoutineState::Aborted);
    // Ended routines must also leave the scheduler's list, not just change their state.
    EXPECT_EQ(engine->routines().count(), 0u);
}

// Routines that end, start or stop others while the scheduler is resuming them.
class Juggler : public Component {
public:
    std::map<std::string, int> ticks;
    std::map<std::string, RoutineHandle> handles;

    static detail::WaitAwaiter waitFor(RoutineWait kind) { return {kind}; }
    // The name is taken by value because the coroutine keeps its own copy of it. A reference would
    // dangle after the first wait, since callers pass temporary strings. The routine ends in the
    // same resume as its last tick, with no further wait.
    Routine Ticking(std::string name, RoutineWait kind, int times) {
        for (int i = 0; i < times; ++i) {
            co_await waitFor(kind);
            ++ticks[name];
        }
    }
    Routine Stopping(std::string victim) {
        co_await nextFrame();
        // The handle is looked up on resuming and not on starting, so a victim whose handle is
        // stored after this routine was started is still found.
        stopRoutine(handles[victim]);
        ++ticks["stopper"];
    }
    Routine Starting() {
        co_await nextFrame();
        handles["started"] = startRoutine(Ticking("started", RoutineWait::NextFrame, 100));
        co_await nextFrame();
    }
    Routine StoppingItself() {
        co_await nextFrame();
        // Stopping itself does not cut the routine off here: the next line still counts, and it
        // ends at the following wait. The second count is never reached.
        stopRoutine(handles["self"]);
        ++ticks["self"];
        co_await nextFrame();
        ++ticks["self"];
    }
    int conditionChecks = 0;
    // The second check stops the routine from inside its own condition and then returns true. The
    // stop must win, so the count after the wait never happens.
    Routine StoppedByItsCondition() {
        co_await waitUntil([this] {
            if (++conditionChecks == 1) return false;  // the first check comes at once, on starting
            stopAllRoutines();
            return true;
        });
        ++ticks["condition"];
    }
};

TEST_F(RoutineTest, ARoutineEndingMidResumeLeavesTheOthersToResume) {
    dt = 0.02;  // one physics step a frame
    for (RoutineWait kind : {RoutineWait::NextFrame, RoutineWait::EndOfFrame, RoutineWait::PhysicsStep}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto* j = object("j")->addComponent<Juggler>();
        // Started first and finished on its first resume, so it drops out while a, b and c are
        // still to come. If that made the scheduler skip one of them, its count would fall below
        // 3.
        RoutineHandle once = j->startRoutine(j->Ticking("once", kind, 1));
        for (const char* name : {"a", "b", "c"}) j->startRoutine(j->Ticking(name, kind, 1000));
        frames(3);
        EXPECT_EQ(once.state(), RoutineState::Finished);
        EXPECT_EQ(j->ticks, (std::map<std::string, int>{{"once", 1}, {"a", 3}, {"b", 3}, {"c", 3}}));
        // Each round removes its object, so the next one starts with an empty scheduler.
        engine->destroy(&j->object());
        frames(1);
        EXPECT_EQ(engine->routines().count(), 0u);
    }
}

TEST_F(RoutineTest, RoutinesStartAndStopOthersAndThemselvesMidResume) {
    auto* j = object("j")->addComponent<Juggler>();
    // The order of starting decides the counts, since routines resume in that order. "early" ticks
    // once before its stopper runs, while "late" comes after its stopper, so it never ticks and
    // has no entry in the map.
    j->handles["early"] = j->startRoutine(j->Ticking("early", RoutineWait::NextFrame, 100));
    j->startRoutine(j->Stopping("early"));
    j->startRoutine(j->Stopping("late"));
    j->handles["late"] = j->startRoutine(j->Ticking("late", RoutineWait::NextFrame, 100));
    j->startRoutine(j->Starting());
    j->handles["self"] = j->startRoutine(j->StoppingItself());
    frames(3);
    EXPECT_EQ(j->handles["early"].state(), RoutineState::Aborted);
    EXPECT_EQ(j->handles["late"].state(), RoutineState::Aborted);
    EXPECT_EQ(j->handles["self"].state(), RoutineState::Aborted);
    EXPECT_TRUE(j->handles["started"].running());
    // The routine started mid-walk ran to its first wait then, and resumes from the next frame.
    EXPECT_EQ(j->ticks, (std::map<std::string, int>{{"early", 1}, {"stopper", 2}, {"self", 1}, {"started", 2}}));
}

TEST_F(RoutineTest, AConditionThatStopsItsOwnRoutineEndsItAborted) {
    auto* j = object("j")->addComponent<Juggler>();
    RoutineHandle h = j->startRoutine(j->StoppedByItsCondition());
    frames(2);
    EXPECT_EQ(h.state(), RoutineState::Aborted);
    // One check on starting and one in the first frame. The second frame adds none because the
    // routine is already aborted.
    EXPECT_EQ(j->conditionChecks, 2);
    EXPECT_EQ(j->ticks["condition"], 0);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineWithALogLine) {
    LogCapture log;
    auto* r = object("r")->addComponent<Runner>();
    RoutineHandle h = r->startRoutine(r->Throws());
    frames(2);
    // A routine ended by an exception counts as Finished, not Aborted, so only the log tells it
    // from a normal end.
    EXPECT_EQ(h.state(), RoutineState::Finished);
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "boom"));
}

TEST_F(RoutineTest, SceneLoadIsAwaitable) {
    auto* r = object("r")->addComponent<Runner>();
    bool loaded = false;
    // A coroutine made from a lambda reads its captures through the lambda object, so that object
    // must outlive the routine. Being a named local, it does. The load is a parameter and is kept
    // by the coroutine itself.
    auto wait = [&](SceneLoad load) -> Routine {
        co_await load;
        loaded = !load.failed();
    };
    r->startRoutine(wait(engine->loadSceneAdditive("Room")));
    frames(1);
    EXPECT_FALSE(loaded);
    frames(3);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(engine->isSceneLoaded("Room"));
}

TEST_F(RoutineTest, TimedCallsOnceRepeatingAndCancelled) {
    auto* r = object("r")->addComponent<Runner>();
    dt = 0.1;
    // With frames of 0.1 s the call is still waiting at 0.2 s and comes in the third frame, at 0.3
    // s.
    r->invoke("Tick", 0.25f);
    frames(2);
    EXPECT_EQ(r->ticks, 0);
    frames(1);
    EXPECT_EQ(r->ticks, 1);
    frames(5);
    EXPECT_EQ(r->ticks, 1);
    EXPECT_FALSE(r->isInvoking("Tick"));

    r->ticks = 0;
    r->invokeRepeating("Tick", 0.5f, 0.5f);  // every 0.5 s from 0.5 s on
    // Calls are due at 0.5, 1.0, 1.5 and 2.0 s, which makes 4. The extra 0.05 s keeps rounding
    // from deciding the last one, and the next call, at 2.5 s, falls in the disabled half second.
    seconds(2.05);
    EXPECT_EQ(r->ticks, 4);
    r->setEnabled(false);  // timed calls go on while disabled
    seconds(0.5);
    EXPECT_EQ(r->ticks, 5);
    r->cancelInvoke("Tick");
    seconds(2);
    EXPECT_EQ(r->ticks, 5);
}

TEST_F(RoutineTest, MessagesReachEveryComponentThatAnswers) {
    SceneObject* o = object("r");
    auto* a = o->addComponent<Runner>();
    auto* b = o->addComponent<Runner>();
    o->sendMessage("Tick");
    // A message that no component answers is simply dropped and disturbs nothing.
    o->sendMessage("NobodyAnswers");
    EXPECT_EQ(a->ticks, 1);
    EXPECT_EQ(b->ticks, 1);
}

}  // namespace
}  // namespace lintas
