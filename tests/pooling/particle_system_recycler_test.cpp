// A pooled particle effect plays when handed out, stops when taken back and can time itself out.
#include <gtest/gtest.h>

#include "platform/render/particle_system.h"
#include "pooling/particle_system_recycler.h"
#include "pooling/recycler_manager.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

using Nalmo::ParticleSystemRecycler;
using Nalmo::RecyclerManager;

// Builds a pool with a single bin around a two-level effect, sparks with a smoke child, and
// follows it through spawning, recycling and timing out. Each test calls pool() first, since Spawn
// is static and looks the bin up by its label. The bin keeps a raw pointer to the template, so the
// fixture has to own the effect for as long as the pool is used.
class ParticleRecyclerTest : public testing::EngineTest {
protected:
    RecyclerManager* pool(float timeOut, bool autoPlay) {
        effect = engine->makeObject("Sparks");
        // Neither system starts by itself, so whatever plays later was started by the recycler.
        effect->addComponent<ParticleSystem>()->playOnAwake = false;
        auto* r = effect->addComponent<ParticleSystemRecycler>();
        r->TimeOut = timeOut;
        r->AutoPlay = autoPlay;
        auto smoke = engine->makeObject("Smoke");
        smoke->addComponent<ParticleSystem>()->playOnAwake = false;
        effect->adoptChild(std::move(smoke));

        SceneObject* o = object("Pools");
        // Inactive while the manager is added and filled, so that Pools is complete when the
        // object becomes active.
        o->setActive(false);
        auto* m = o->addComponent<RecyclerManager>();
        Nalmo::RecycleBin bin;
        bin.label = "Sparks";
        bin.MaxItems = 2;
        bin.Template = effect.get();
        m->Pools = {bin};
        o->setActive(true);
        return m;
    }
    static bool playing(SceneObject* fx) {
        return fx->getComponent<ParticleSystem>()->isPlaying() &&
               fx->child(0)->getComponent<ParticleSystem>()->isPlaying();
    }
    std::unique_ptr<SceneObject> effect;
};

TEST_F(ParticleRecyclerTest, PlaysOnSpawnAndStopsOnRecycle) {
    pool(0, true);
    SceneObject* fx = RecyclerManager::Spawn("Sparks", {}, Quat(1, 0, 0, 0));
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(playing(fx));
    // A TimeOut of 0 means no limit, not an immediate return.
    seconds(3);
    EXPECT_TRUE(fx->activeSelf());  // no time-out
    Nalmo::ObjectPoolingExtentions::Recycle(fx);
    EXPECT_FALSE(fx->child(0)->getComponent<ParticleSystem>()->isPlaying());
}

TEST_F(ParticleRecyclerTest, WithoutAutoPlayItStaysQuiet) {
    pool(0, false);
    SceneObject* fx = RecyclerManager::Spawn("Sparks", {}, Quat(1, 0, 0, 0));
    EXPECT_FALSE(fx->getComponent<ParticleSystem>()->isPlaying());
}

TEST_F(ParticleRecyclerTest, TimeOutReturnsItToItsPool) {
    RecyclerManager* m = pool(1, true);
    SceneObject* fx = RecyclerManager::Spawn("Sparks", {}, Quat(1, 0, 0, 0));
    seconds(0.9);
    EXPECT_TRUE(fx->activeSelf());
    // Brings the total to 1.1 s, just past the time-out of 1 s.
    seconds(0.2);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(m->Pools[0].waitingCount(), 1u);
    // Handed out again, it times out again.
    EXPECT_EQ(RecyclerManager::Spawn("Sparks", {}, Quat(1, 0, 0, 0)), fx);
    // The timer has to start again from zero on the second spawn of the same object.
    seconds(1.1);
    EXPECT_FALSE(fx->activeSelf());
}

}  // namespace
}  // namespace lintas
