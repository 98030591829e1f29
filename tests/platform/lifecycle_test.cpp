// The object model's rules: hooks and their order, activation, enabling, destroying, handles.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace lintas {
namespace {

std::vector<std::string>* journal = nullptr;

void note(const Component& c, const char* hook) { journal->push_back(c.object().name() + "." + hook); }

class Recorder : public Component {
public:
    void onCreated() override { note(*this, "created"); }
    void onEnabled() override { note(*this, "enabled"); }
    void onStarted() override { note(*this, "started"); }
    void onFrame() override { note(*this, "frame"); }
    void onLateFrame() override { note(*this, "late"); }
    void onPhysicsStep() override { note(*this, "physics"); }
    void onDisabled() override { note(*this, "disabled"); }
    void onDestroyed() override { note(*this, "destroyed"); }
};

class Silent : public Component {
public:
    void onCreated() override { note(*this, "created"); }
};

class Spawner : public Component {
public:
    void onStarted() override {
        SceneObject* made = Engine::current().createObject("made");
        made->addComponent<Recorder>();
    }
};

class LifecycleTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal = &lines;
    }
    void TearDown() override {
        EngineTest::TearDown();
        journal = nullptr;
    }
    std::vector<std::string> lines;
};

TEST_F(LifecycleTest, HooksRunInFrameOrderAndStartComesFirst) {
    SceneObject* a = object("a");
    a->addComponent<Recorder>();
    EXPECT_EQ(lines, (std::vector<std::string>{"a.created", "a.enabled"}));
    lines.clear();
    dt = 0.02;  // exactly one physics step a frame
    frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.started", "a.physics", "a.frame", "a.late"}));
    lines.clear();
    frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.physics", "a.frame", "a.late"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowTheAccumulator) {
    SceneObject* a = object("a");
    a->addComponent<Recorder>();
    frames(60);  // one second at 1/60 s: fifty 0.02 s steps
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
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(lines, (std::vector<std::string>{"c.disabled"}));
    lines.clear();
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
    frames(2);
    EXPECT_TRUE(lines.empty());
    o->setActive(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"o.created", "o.enabled"}));
}

TEST_F(LifecycleTest, ADisabledComponentIsCreatedButNotStartedUntilEnabled) {
    SceneObject* o = object("o");
    o->setActive(false);
    auto* r = o->addComponent<Recorder>();
    r->setEnabled(false);
    o->setActive(true);
    frames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"o.created"}));
    lines.clear();
    r->setEnabled(true);
    frames(1);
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
    EXPECT_EQ(lines, (std::vector<std::string>{"o.disabled", "o.destroyed"}));
    EXPECT_TRUE(o->components().empty());
}

TEST_F(LifecycleTest, InstanceIdsAreUniqueAndHandlesAreNotReusedAsTheOldObject) {
    SceneObject* a = object("a");
    Ref<SceneObject> old(a);
    std::uint64_t id = a->instanceId();
    engine->destroyImmediately(a);
    SceneObject* b = object("b");
    EXPECT_NE(b->instanceId(), id);
    EXPECT_FALSE(old);
}

}  // namespace
}  // namespace lintas
