// Labelled pools: configuration errors, pre-allocation over frames, handing out and taking back.
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "pooling/pooled.h"
#include "pooling/recycler_manager.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

using Nalmo::ObjectPoolingExtentions;
using Nalmo::RecycleBin;
using Nalmo::RecyclerManager;

// Counts its pool calls and notes whether its object was still active at OnRecycle.
class PoolCounter : public Component, public Nalmo::IPooled {
public:
    // getComponent returns the first counter on an object, so the counts the tests read come from
    // that one.
    void OnSpawn() override { ++spawns; }
    void OnRecycle() override {
        ++recycles;
        activeAtRecycle = object().activeInHierarchy();
    }
    int spawns = 0, recycles = 0;
    bool activeAtRecycle = false;
};

// Adds nothing to its bases: the SpawnScoped base alone marks it as belonging to one spawn, which
// is what a recycle looks for when it strips an object.
class PerSpawnPart : public Component, public Nalmo::SpawnScoped {};

// Every bin made here points at the one crate, which the fixture owns, so the template stays alive
// for as long as a test's pools may copy from it.
class PoolTest : public testing::EngineTest {
protected:
    // The base SetUp has to run first because it creates the engine that makes the crate.
    void SetUp() override {
        EngineTest::SetUp();
        crate = engine->makeObject("Crate");
        crate->addComponent<PoolCounter>();
        crate->addComponent<PoolCounter>();  // only the first reacts
    }

    // Only borrows the template, through a plain pointer. With preAllocate left at 0 the pool
    // starts empty and grows when something is spawned.
    RecycleBin bin(const std::string& label, int maxItems, int preAllocate = 0) {
        RecycleBin b;
        b.label = label;
        b.MaxItems = maxItems;
        b.PreAllocateCount = preAllocate;
        b.Template = crate.get();
        return b;
    }

    // A manager whose pools are set before it is created, as a scene file would.
    RecyclerManager* manager(std::vector<RecycleBin> pools) {
        // The order matters: the object is off while the component is added and Pools is moved in,
        // so the manager first wakes with its bins in place. Filling Pools after activation would
        // be too late for label checks and pre-allocation.
        SceneObject* o = object("Pools");
        o->setActive(false);
        auto* m = o->addComponent<RecyclerManager>();
        m->Pools = std::move(pools);
        o->setActive(true);
        return m;
    }

    std::unique_ptr<SceneObject> crate;
};

TEST_F(PoolTest, DuplicateAndEmptyLabelsAreReportedAndSkipped) {
    // Captured before the manager is made, since the warnings come while it starts up.
    LogCapture log;
    RecyclerManager* m = manager({bin("Car1", 4), bin("car1", 4), bin("", 4)});
    // Labels are compared without regard to case, so "car1" collides with "Car1", and the message
    // shows the lower-case form.
    EXPECT_TRUE(log.containsAt(LogLevel::Warning,
                               "[RecyclerManager] Duplicated label detected (car1). Please provide diferent label "
                               "names in your pools, duplicated pool will be ignored."));
    EXPECT_TRUE(log.containsAt(LogLevel::Warning,
                               "[RecyclerManager] Empty label detected, please specify a label for your Pools"));
    // Skipped bins stay in Pools and only lack an entry in the name map: three bins, one name.
    // Indexes into Pools therefore still match the configured list.
    EXPECT_EQ(m->NameToPoolId.size(), 1u);

    // Looking a label up ignores case too. "CAR1" finds the first bin, and the ignored duplicate
    // at index 1 makes nothing.
    SceneObject* car = RecyclerManager::Spawn("CAR1", {1, 2, 3}, Quat(1, 0, 0, 0));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(RecyclerManager::GetRecycleBin(car), &m->Pools[0]);
    EXPECT_EQ(m->Pools[1].ObjectCount(), 0);
}

TEST_F(PoolTest, PreAllocationMakesOneObjectAFrameUpToMaxItems) {
    // Capped asks for 3 but may hold 2, Wide asks for 4 and has room for 10, Lazy asks for none.
    RecyclerManager* m = manager({bin("Capped", 2, 3), bin("Wide", 10, 4), bin("Lazy", 5, 0)});
    // The first sample is taken before any frame has run and already reads 1, so the first object
    // comes with the manager's activation and the later ones with frames.
    std::vector<int> capped{m->Pools[0].ObjectCount()}, wide{m->Pools[1].ObjectCount()};
    for (int f = 0; f < 5; ++f) {
        frames(1);
        capped.push_back(m->Pools[0].ObjectCount());
        wide.push_back(m->Pools[1].ObjectCount());
    }
    // Wide goes 1, 2, 3, 4 and then rests at its PreAllocateCount, while Capped stops at MaxItems
    // = 2 although 3 were asked for.
    EXPECT_EQ(capped, (std::vector<int>{1, 2, 2, 2, 2, 2}));
    EXPECT_EQ(wide, (std::vector<int>{1, 2, 3, 4, 4, 4}));
    EXPECT_EQ(m->Pools[2].ObjectCount(), 0);
    // Waiting objects are inactive copies at the origin.
    for (const auto& r : m->Pools[1].PooledObjects) {
        EXPECT_FALSE(r->activeSelf());
        EXPECT_EQ(r->transform().position(), Vec3(0, 0, 0));
    }
}

TEST_F(PoolTest, SpawnGrowsAnEmptyPoolThenStopsAtMaxItems) {
    RecyclerManager* m = manager({bin("Car1", 2), bin("Never", 0)});
    // Started after the manager is up, so the final check covers the spawns alone: running out of
    // objects is an ordinary result that returns null without logging.
    LogCapture log;
    Quat turned = math::fromEuler({0, 90, 0});
    // Nothing was pre-allocated, so this call has to make the copy itself, and the count goes from
    // 0 to 1.
    SceneObject* a = RecyclerManager::Spawn("Car1", {5, 0, 7}, turned);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(m->Pools[0].ObjectCount(), 1);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().position(), Vec3(5, 0, 7));
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(a->getComponent<PoolCounter>()->spawns, 1);

    // The second copy brings the count to MaxItems = 2, which is why the next call gets null.
    EXPECT_NE(RecyclerManager::Spawn("Car1", {}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(RecyclerManager::Spawn("Car1", {}, Quat(1, 0, 0, 0)), nullptr);  // full and all handed out
    // With MaxItems = 0 the pool can never make an object, so even the first spawn gives null.
    EXPECT_EQ(RecyclerManager::Spawn("Never", {}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(m->Pools[0].ObjectCount(), 2);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PoolTest, LastRecycledIsFirstReusedAndADoubleRecycleKeepsOneEntry) {
    RecyclerManager* m = manager({bin("Car1", 3)});
    SceneObject* a = RecyclerManager::Spawn("Car1", {1, 0, 0}, Quat(1, 0, 0, 0));
    SceneObject* b = RecyclerManager::Spawn("Car1", {2, 0, 0}, Quat(1, 0, 0, 0));
    // Later counts are compared with this baseline because making a copy already costs one recycle
    // call.
    int recyclesBefore = b->getComponent<PoolCounter>()->recycles;  // one when it was made
    ObjectPoolingExtentions::Recycle(a);
    ObjectPoolingExtentions::Recycle(b);
    ObjectPoolingExtentions::Recycle(b);
    // Three calls leave two entries, as the second Recycle(b) neither adds b again nor calls
    // OnRecycle again.
    EXPECT_EQ(m->Pools[0].waitingCount(), 2u);
    EXPECT_EQ(b->getComponent<PoolCounter>()->recycles, recyclesBefore + 1);
    // OnRecycle runs before the object is switched off, so a component can still work on an active
    // object there.
    EXPECT_TRUE(b->getComponent<PoolCounter>()->activeAtRecycle);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->transform().position(), Vec3(0, 0, 0));

    // The waiting list works as a stack: a went in first and b last, so b comes out first.
    EXPECT_EQ(RecyclerManager::Spawn("Car1", {}, Quat(1, 0, 0, 0)), b);
    EXPECT_EQ(RecyclerManager::Spawn("Car1", {}, Quat(1, 0, 0, 0)), a);
    // Waiting objects are used up before a new one is made, so the count stays at 2 although
    // MaxItems = 3 leaves room.
    EXPECT_EQ(m->Pools[0].ObjectCount(), 2);
}

TEST_F(PoolTest, AWaitingObjectSwitchedOnElsewhereIsStillKeptOnce) {
    RecyclerManager* m = manager({bin("Car1", 3)});
    SceneObject* a = RecyclerManager::Spawn("Car1", {}, Quat(1, 0, 0, 0));
    ObjectPoolingExtentions::Recycle(a);
    // The object is now active while still on the waiting list, so its active flag alone cannot
    // tell the pool whether it has already been taken back.
    a->setActive(true);  // other code, not the pool
    ObjectPoolingExtentions::Recycle(a);
    EXPECT_EQ(m->Pools[0].waitingCount(), 1u);
    EXPECT_EQ(RecyclerManager::Spawn("Car1", {}, Quat(1, 0, 0, 0)), a);
    // A second entry for a would come out here and give two users the same object.
    EXPECT_NE(RecyclerManager::Spawn("Car1", {}, Quat(1, 0, 0, 0)), a);  // not handed out twice
}

TEST_F(PoolTest, HandedOutObjectsAreRememberedForGoodAndOthersIgnored) {
    manager({bin("Car1", 2)});
    SceneObject* a = RecyclerManager::Spawn("Car1", {}, Quat(1, 0, 0, 0));
    SceneObject* stranger = object("Stranger");
    EXPECT_TRUE(ObjectPoolingExtentions::IsOnPool(a));
    EXPECT_FALSE(ObjectPoolingExtentions::IsOnPool(stranger));
    // An object no pool handed out is left as it is, still active, rather than switched off or
    // adopted.
    ObjectPoolingExtentions::Recycle(stranger);
    EXPECT_TRUE(stranger->activeSelf());
    ObjectPoolingExtentions::Recycle(a);
    EXPECT_TRUE(ObjectPoolingExtentions::IsOnPool(a));  // handed out once, not in use now
    EXPECT_EQ(RecyclerManager::GetRecycleBin(stranger), nullptr);
}

TEST_F(PoolTest, InstanceIdsAreNeverReused) {
    std::uint64_t first = object("a")->instanceId();
    SceneObject* b = object("b");
    EXPECT_NE(b->instanceId(), first);
    engine->destroy(b);
    // Lets the destruction of b finish, so that its id would be free if ids were ever reused.
    frames(1);
    // If b took first + 1, c must get at least first + 2.
    EXPECT_GT(object("c")->instanceId(), first + 1);
}

TEST_F(PoolTest, PerSpawnComponentsGoAtTheEndOfTheRecyclingFrame) {
    manager({bin("Car1", 1)});
    SceneObject* a = RecyclerManager::Spawn("Car1", {}, Quat(1, 0, 0, 0));
    a->addComponent<PerSpawnPart>();
    ObjectPoolingExtentions::Recycle(a);
    // Lookup stops finding the part at once, although its removal waits for the end of the frame.
    EXPECT_EQ(a->getComponent<PerSpawnPart>(), nullptr);  // already out of reach
    // Handed out again in the same frame: the new spawn's part stays, the old one goes.
    ASSERT_EQ(RecyclerManager::Spawn("Car1", {}, Quat(1, 0, 0, 0)), a);
    a->addComponent<PerSpawnPart>();
    frames(1);
    // Both spawns' parts belonged to the same object within one frame. Exactly one left means the
    // removal took only what was there at the recycle, not everything of that type.
    EXPECT_EQ(a->getComponents<PerSpawnPart>().size(), 1u);
    EXPECT_EQ(a->getComponents<PoolCounter>().size(), 2u);  // the template's own parts stay
}

TEST_F(PoolTest, MissingManagerAndUnknownLabelAreErrors) {
    LogCapture log;
    EXPECT_EQ(RecyclerManager::Spawn("Car1", {}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "No RecyclerManager instance found in the scene"));
    // With a manager present the next spawn gets as far as the label lookup and fails there
    // instead, reporting the label in lower case.
    manager({bin("Car1", 1)});
    EXPECT_EQ(RecyclerManager::Spawn("Bus7", {}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "Trying to get a Pool with label: 'bus7' That doesn't exists!"));
}

TEST_F(PoolTest, CopiesGoUnderTheirPoolParent) {
    SceneObject* parent = object("Cars");
    // Set away from the origin so that a copy shifted by its parent would show up: the child still
    // reads (0, 0, 0).
    parent->transform().setPosition({100, 0, 0});
    RecycleBin b = bin("Car1", 2, 2);
    b.PoolParent = parent;
    manager({b});
    // One copy comes with activation and this frame brings the second.
    frames(1);
    ASSERT_EQ(parent->childCount(), 2u);
    EXPECT_EQ(parent->child(0)->transform().position(), Vec3(0, 0, 0));
}

TEST_F(PoolTest, ClearingWithDestroyLowersTheCount) {
    RecyclerManager* m = manager({bin("Car1", 3, 3), bin("Car2", 2, 2)});
    // Pre-allocation makes one object at activation and one a frame, so three frames are enough to
    // fill both bins.
    frames(3);
    SceneObject* kept = m->Pools[0].PooledObjects.back().get();
    // Clearing without destroying leaves the objects alive, and they still count towards MaxItems,
    // hence the 3 below. With true the count drops to 0 and makes room for new copies.
    m->Pools[0].ClearRecycleBin(false);
    m->Pools[1].ClearRecycleBin(true);
    frames(1);
    EXPECT_EQ(m->Pools[0].ObjectCount(), 3);
    EXPECT_EQ(m->Pools[1].ObjectCount(), 0);
    EXPECT_NE(Ref<SceneObject>(kept).get(), nullptr);
    // An emptied pool grows again up to MaxItems.
    EXPECT_NE(RecyclerManager::Spawn("Car2", {}, Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(m->Pools[1].ObjectCount(), 1);
}

TEST_F(PoolTest, PoolsLoadFromASceneFile) {
    LogCapture log;
    engine->loadScene("pool_yard");
    frames(3);
    ASSERT_FALSE(log.containsAt(LogLevel::Error, "pool_yard")) << log.lines().front().text;
    RecyclerManager* m = RecyclerManager::Instance();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Pools.size(), 2u);
    EXPECT_EQ(m->Pools[0].ObjectCount(), 2);
    // Hides the fixture's crate: this object is copied from the template named in the scene file,
    // as its name and parent confirm.
    SceneObject* crate = RecyclerManager::Spawn("crates", {0, 0, 9}, Quat(1, 0, 0, 0));
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->name(), "pool_crate");
    EXPECT_EQ(crate->parent(), findObject("Yard"));
}

}  // namespace
}  // namespace lintas
