// The object model's rules: hooks and their order, activation, enabling, destroying, handles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/log/log.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// Points at the running fixture's lines. note() writes through it without a null check, so hooks
// that record may run only while a LifecycleTest has it set.
std::vector<std::string>* journal = nullptr;

// Adds an entry such as "a.created". A label that is not empty takes the place of the object's
// name, which tells apart several recorders on one object.
void note(const Component& c, const char* hook, const std::string& label = "") {
    journal->push_back((label.empty() ? c.object().name() : label) + "." + hook);
}

// Writes one journal entry per hook call, so a test can compare the whole order of hooks with an
// expected list.
class Recorder : public Component {
public:
    std::string label;  // in the journal instead of the object's name
    void onCreated() override { note(*this, "created", label); }
    void onEnabled() override { note(*this, "enabled", label); }
    void onStarted() override { note(*this, "started", label); }
    void onFrame() override { note(*this, "frame", label); }
    void onLateFrame() override { note(*this, "late", label); }
    void onPhysicsStep() override { note(*this, "physics", label); }
    void onDisabled() override { note(*this, "disabled", label); }
    void onDestroyed() override { note(*this, "destroyed", label); }
};

// Runs a given action from its enabled hook, once.
class Meddler : public Component {
public:
    std::function<void(Meddler&)> action;
    void onEnabled() override {
        // The action is emptied before it runs, so being enabled again, even from within the
        // action, does not repeat it. The local copy keeps the callable alive during the call.
        if (auto a = std::exchange(action, nullptr)) a(*this);
    }
};

// Looks for the object tagged "Target" from each of its first hooks.
class Looker : public Component {
public:
    std::vector<std::string> saw;
    // Records the hook only when the lookup succeeds, so a hook missing from saw means the target
    // could not be found at that moment.
    void look(const char* hook) {
        if (findWithTag("Target")) saw.push_back(hook);
    }
    void onCreated() override { look("created"); }
    void onEnabled() override { look("enabled"); }
    void onStarted() override { look("started"); }
};
// Overrides a first hook but none that runs per frame, so its hook mask is expected to be 0.
class Silent : public Component {
public:
    void onCreated() override { note(*this, "created"); }
};

class Spawner : public Component {
public:
    // Runs inside the engine's start pass, so the new object and its recorder appear while that
    // pass is still under way.
    void onStarted() override {
        SceneObject* made = Engine::current().createObject("made");
        made->addComponent<Recorder>();
    }
};

class LifecycleTest : public testing::EngineTest {
protected:
    void SetUp() override {
        registerType<Looker>();  // a scene names it
        EngineTest::SetUp();
        // Set only after the base fixture is up, so entries start with the test's own objects.
        journal = &lines;
    }
    void TearDown() override {
        // The base goes down first, while the journal is still set, so hooks that run during the
        // engine's shutdown have somewhere to write.
        EngineTest::TearDown();
        journal = nullptr;
    }
    std::vector<std::string> lines;
};

TEST_F(LifecycleTest, HooksRunInFrameOrderAndStartComesFirst) {
    SceneObject* a = object("a");
    a->addComponent<Recorder>();
    // The object is already active, so both hooks run inside addComponent, before any frame.
    EXPECT_EQ(lines, (std::vector<std::string>{"a.created", "a.enabled"}));
    lines.clear();
    dt = 0.02;  // exactly one physics step a frame
    frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.started", "a.physics", "a.frame", "a.late"}));
    lines.clear();
    // The second frame repeats everything but the started hook, which runs once in a component's
    // life.
    frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.physics", "a.frame", "a.late"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowTheAccumulator) {
    SceneObject* a = object("a");
    a->addComponent<Recorder>();
    frames(60);  // one second at 1/60 s: fifty 0.02 s steps
    // The hook count and the engine's own step counter must agree. A 1/60 s frame is shorter than
    // a 0.02 s step, so some frames run no step at all: 60 frames, 50 steps.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.physics"), 50);
    EXPECT_EQ(engine->physicsStepCount(), 50u);
    EXPECT_NEAR(engine->time(), 1.0, 1e-6);
    EXPECT_EQ(engine->frameCount(), 60u);
}

TEST_F(LifecycleTest, ObjectsMadeInStartedHooksAreCreatedAtOnceAndStartBeforeTheirFirstFrame) {
    object("spawner")->addComponent<Spawner>();
    frames(1);
    // made in the start pass: created at once, started in the same pass, so it has its frame hook.
    auto created = std::find(lines.begin(), lines.end(), "made.created");
    auto started = std::find(lines.begin(), lines.end(), "made.started");
    auto frame = std::find(lines.begin(), lines.end(), "made.frame");
    ASSERT_NE(created, lines.end());
    ASSERT_NE(started, lines.end());
    // The iterators point to the first entry of each kind in one vector, so comparing them
    // compares the order in which the hooks ran.
    EXPECT_LT(created, started);
    EXPECT_LT(started, frame);
}

TEST_F(LifecycleTest, OnlyComponentsWithPerFrameHooksAreVisited) {
    EXPECT_EQ(overriddenHooks<Silent>(), 0u);
    EXPECT_EQ(overriddenHooks<Recorder>(), kHookFrame | kHookLate | kHookPhysics | kHookEnable);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheHierarchyAndReactivatingEnablesIt) {
    SceneObject* parent = object("p");
    SceneObject* child = object("c", parent);
    child->addComponent<Recorder>();
    frames(1);
    lines.clear();
    // The disabled hook runs inside setActive, not at the next frame. The child keeps its own
    // active flag, and that is what lets it come back when the parent does.
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(lines, (std::vector<std::string>{"c.disabled"}));
    lines.clear();
    // A component in an inactive hierarchy gets no physics, frame or late hook.
    frames(1);
    EXPECT_TRUE(lines.empty());
    parent->setActive(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"c.enabled"}));  // created and started only once
}

TEST_F(LifecycleTest, CreatedWaitsUntilTheObjectIsFirstActive) {
    SceneObject* o = object("o");
    o->setActive(false);
    o->addComponent<Recorder>();
    EXPECT_TRUE(lines.empty());
    // Passing frames do not make up for the missing activation: created depends on the object
    // being active, not on time.
    frames(2);
    EXPECT_TRUE(lines.empty());
    o->setActive(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"o.created", "o.enabled"}));
}

TEST_F(LifecycleTest, ADisabledComponentIsCreatedButNotStartedUntilEnabled) {
    SceneObject* o = object("o");
    // The object is made inactive first because addComponent on an active one would run created
    // and enabled at once, before setEnabled(false) could take effect.
    o->setActive(false);
    auto* r = o->addComponent<Recorder>();
    r->setEnabled(false);
    o->setActive(true);
    frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"o.created"}));
    lines.clear();
    r->setEnabled(true);
    frames(1);
    // Enabled comes from setEnabled itself and started from the frame after it. Only the first two
    // entries are checked, since that frame adds its own hooks behind them.
    EXPECT_EQ(lines[0], "o.enabled");
    EXPECT_EQ(lines[1], "o.started");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesReferences) {
    SceneObject* o = object("doomed");
    SceneObject* child = object("child", o);
    auto* r = child->addComponent<Recorder>();
    Ref<SceneObject> ref(o);
    Ref<Recorder> compRef(r);
    frames(1);
    lines.clear();
    engine->destroy(o);
    EXPECT_TRUE(ref);  // still there until the frame ends
    // The doomed object still lives through this frame, so the journal also holds its frame hooks.
    // That is why the test looks for single entries instead of comparing the whole list.
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(engine->find("doomed"), nullptr);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "child.disabled"), lines.end());
    EXPECT_EQ(lines.back(), "child.destroyed");
}

TEST_F(LifecycleTest, RemovingAComponentWaitsForTheFrameEnd) {
    SceneObject* o = object("o");
    auto* r = o->addComponent<Recorder>();
    frames(1);
    lines.clear();
    engine->destroy(r);
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);  // gone for lookups at once
    frames(1);
    // Unlike an object waiting to be destroyed, a removed component gets no further frame hook:
    // the list holds nothing but the two leaving hooks.
    EXPECT_EQ(lines, (std::vector<std::string>{"o.disabled", "o.destroyed"}));
    EXPECT_TRUE(o->components().empty());
}

TEST_F(LifecycleTest, InstanceIdsAreUniqueAndHandlesAreNotReusedAsTheOldObject) {
    SceneObject* a = object("a");
    Ref<SceneObject> old(a);
    std::uint64_t id = a->instanceId();
    // Outside a hook this takes effect at once, so the next object could take over whatever the
    // old one left free. The old reference must stay empty all the same, and the id must differ.
    engine->destroyImmediately(a);
    SceneObject* b = object("b");
    EXPECT_NE(b->instanceId(), id);
    EXPECT_FALSE(old);
}

// A hook that changes the tree while the engine walks it: the change waits for the walk's end, and
// the walk reaches every object it was to reach.
TEST_F(LifecycleTest, TreeChangesFromAnEnabledHookWaitForTheWalkToEnd) {
    struct Case {
        const char* change;
        std::function<void(Meddler&)> action;
        // Runs after setActive has returned, when the delayed change must have been made.
        std::function<void(SceneObject& moved)> check;
    };
    SceneObject* elsewhere = object("elsewhere");
    Scene& other = engine->createScene("Other");
    const Case cases[] = {
        {"reparent", [&](Meddler& m) { m.object().setParent(elsewhere); },
         [&](SceneObject& a) { EXPECT_EQ(a.parent(), elsewhere); }},
        {"to a root", [&](Meddler& m) { m.object().setParent(nullptr); },
         [&](SceneObject& a) { EXPECT_EQ(a.parent(), nullptr); }},
        {"to another scene", [&](Meddler& m) { engine->moveToScene(&m.object(), other); },
         [&](SceneObject& a) { EXPECT_EQ(a.scene(), &other); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        lines.clear();
        SceneObject* parent = object("parent");
        // The tree is built under an inactive parent so that no first hook runs early. The single
        // setActive(true) below then walks a and b in one go.
        parent->setActive(false);
        SceneObject* a = object("a", parent);
        a->addComponent<Meddler>()->action = [&](Meddler& m) {
            c.action(m);
            EXPECT_EQ(m.object().parent(), parent);  // not yet
        };
        object("b", parent)->addComponent<Recorder>();
        parent->setActive(true);
        // The Meddler on a writes nothing, so these entries come from b, the sibling after the one
        // that moves. They show that the walk went on past a.
        EXPECT_EQ(lines, (std::vector<std::string>{"b.created", "b.enabled"}));
        c.check(*a);
        EXPECT_TRUE(a->activeInHierarchy());
        engine->destroy(parent);
        // After its move a can no longer be counted on to go with parent, so it is destroyed by
        // itself. The frame then clears both before the next case builds objects with the same
        // names.
        engine->destroy(a);
        frames(1);
    }
}

TEST_F(LifecycleTest, DestroyImmediatelyFromAHookWaitsForTheFrameEndWithAWarning) {
    LogCapture log;
    SceneObject* parent = object("parent");
    parent->setActive(false);
    SceneObject* a = object("a", parent);
    // The Meddler is added before the Recorder, so the destroy call comes before the Recorder on
    // the same object has had its first hooks. Those must still run, and so must b's.
    a->addComponent<Meddler>()->action = [&](Meddler& m) { engine->destroyImmediately(&m.object()); };
    a->addComponent<Recorder>();
    object("b", parent)->addComponent<Recorder>();
    parent->setActive(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.created", "a.enabled", "b.created", "b.enabled"}));
    EXPECT_EQ(log.count("call destroy() there instead"), 1u);
    Ref<SceneObject> ref(a);
    EXPECT_TRUE(ref);
    lines.clear();
    // The object asked to go still gets a full frame, from started to late, and leaves at its end.
    // There is no physics entry because one frame of 1/60 s, about 0.0167 s, does not fill a 0.02
    // s step.
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.started", "b.started", "a.frame", "b.frame", "a.late", "b.late",
                                               "a.disabled", "a.destroyed"}));
}

TEST_F(LifecycleTest, LeavingRunsInTheReverseOrderOfArriving) {
    SceneObject* p = object("p");
    p->setActive(false);
    // Two recorders sit on the same object, so the object's name alone could not show their order.
    for (const char* label : {"p1", "p2"}) p->addComponent<Recorder>()->label = label;
    SceneObject* a = object("a", p);
    a->addComponent<Recorder>()->label = "a1";
    object("a child", a)->addComponent<Recorder>()->label = "x";
    object("b", p)->addComponent<Recorder>()->label = "b1";
    // Arriving goes depth first: an object's components in the order they were added, then its
    // children, each with its whole subtree before the next sibling. So x, below a, comes before
    // b1.
    p->setActive(true);
    const std::vector<std::string> arriving{"p1.created", "p1.enabled", "p2.created", "p2.enabled", "a1.created",
                                            "a1.enabled", "x.created",  "x.enabled",  "b1.created", "b1.enabled"};
    EXPECT_EQ(lines, arriving);
    lines.clear();
    p->setActive(false);
    // The exact mirror of arriving: last sibling first, children before their parent, and the
    // later component of an object before the earlier one.
    EXPECT_EQ(lines, (std::vector<std::string>{"b1.disabled", "x.disabled", "a1.disabled", "p2.disabled", "p1.disabled"}));
    p->setActive(true);
    lines.clear();
    engine->destroy(p);
    frames(1);
    // No frame has run before this one, so started hooks turn up here as well. They and the
    // per-frame hooks are dropped, which leaves just the leaving hooks to compare.
    std::erase_if(lines, [](const std::string& l) { return l.ends_with("started") || l.ends_with("frame") || l.ends_with("late") || l.ends_with("physics"); });
    // Leaving takes two full passes: the whole hierarchy is disabled before the first destroyed
    // hook runs, and both passes go in reverse order.
    EXPECT_EQ(lines, (std::vector<std::string>{"b1.disabled", "x.disabled", "a1.disabled", "p2.disabled", "p1.disabled",
                                               "b1.destroyed", "x.destroyed", "a1.destroyed", "p2.destroyed", "p1.destroyed"}));
}

// Every object a scene or a copy has active is active before the first hook of any of them.
TEST_F(LifecycleTest, LookupsFromFirstHooksSeeTheWholeSceneInAnyOrder) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    fs::path root = fs::temp_directory_path() / ("lintas-whole-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    engine->addContentRoot(root.string());
    const std::string looker = R"({"name": "Looker", "components": [{"type": "Looker"}]})";
    const std::string target = R"({"name": "Target", "tag": "Target", "children": [{"name": "Deep"}]})";
    const std::string nested = R"({"name": "Holder", "children": [)" + looker + "]}";
    // The looker comes before its target, after it, and one level deeper but still before it. If
    // objects became active one by one as their hooks ran, the first and third orders would miss
    // the target.
    for (const auto& [label, objects] : std::vector<std::pair<std::string, std::string>>{
             {"looker first", looker + ", " + target}, {"looker last", target + ", " + looker}, {"looker nested first", nested + ", " + target}}) {
        SCOPED_TRACE(label);
        // The same file is written anew for each order. The stream is a temporary that closes at
        // the end of this statement, so loadScene reads a complete file.
        std::ofstream(root / "scenes" / "Whole.json") << R"({"format": 1, "scene": "Whole", "objects": [)" + objects + "]}";
        engine->loadScene("Whole");
        frames(2);
        SceneObject* o = engine->find("Looker");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->getComponent<Looker>()->saw, (std::vector<std::string>{"created", "enabled", "started"}));

        // A copy too: its target is found from the copy's own first hooks.
        engine->destroy(engine->find("Target"));
        frames(1);
        SceneObject* holder = object("holder");
        // Kept inactive so that the original's hooks never run and the copy is the one that gets
        // its first hooks.
        holder->setActive(false);
        object("Looker copy", holder)->addComponent<Looker>();
        object("Target copy", holder)->setTag("Target");
        SceneObject* copy = engine->instantiate(*holder);
        copy->setActive(true);
        // No frame runs after the activation, so "started" is not in the list yet.
        EXPECT_EQ(copy->findChild("Looker copy")->getComponent<Looker>()->saw, (std::vector<std::string>{"created", "enabled"}));
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace lintas
