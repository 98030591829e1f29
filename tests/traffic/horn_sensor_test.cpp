// The horn sensor: three rays ahead, a horn that sounds for something closer than 8, and a wait of
// 2 to 5 seconds before it may sound again.
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/physics/collider.h"
#include "support/engine_fixture.h"
#include "traffic/horn_sensor.h"

namespace lintas {
namespace {

class HornTest : public testing::EngineTest {
protected:
    // A bus facing north at the origin with its sensor frame at its nose, 2 up.
    hornSensor* sensor() {
        SceneObject* bus = object("Bus");
        SceneObject* nose = object("Nose", bus);
        nose->transform().setLocalPosition({0, 2, 0});
        auto* horn = bus->addComponent<AudioSource>();
        horn->playOnAwake = false;
        horn->clip = AudioClip::fromSamples("horn", 1, 8000, std::vector<float>(800, 0.5f));  // 0.1 s
        auto* h = bus->addComponent<hornSensor>();
        h->raycastPoint = nose;
        h->horn = horn;
        h->layerMask = 1 << 15;
        return h;
    }
    SceneObject* obstacle(Vec3 at, int layer = 15) {
        SceneObject* o = object("Obstacle");
        o->setLayer(layer);
        o->transform().setPosition(at);
        o->addComponent<BoxCollider>()->size = {0.5f, 2, 0.5f};
        return o;
    }
};

TEST_F(HornTest, SoundsForSomethingCloseAheadOrToTheSide) {
    for (Vec3 at : {Vec3(0, 2, 5), Vec3(-1.5f, 2, 5.5f), Vec3(1.5f, 2, 5.5f)}) {
        engine.reset();
        SetUp();
        hornSensor* h = sensor();
        SceneObject* o = obstacle(at);
        frames(1);
        EXPECT_GE(h->waitingTime, 2 - 1.0f / 60) << at.x;
        EXPECT_LE(h->waitingTime, 5) << at.x;
        EXPECT_TRUE(h->horn->isPlaying()) << at.x;
        engine->destroy(o);
    }
}

TEST_F(HornTest, NothingWithinEightOrOnOtherLayersKeepsItQuiet) {
    hornSensor* h = sensor();
    obstacle({0, 2, 8.3f});          // its face 8.05 away
    obstacle({0, 2, 3}, 0);          // not on the mask
    frames(3);
    EXPECT_EQ(h->waitingTime, 0);
    EXPECT_FALSE(h->horn->isPlaying());
}

TEST_F(HornTest, AfterSoundingItWaitsThenSoundsAgain) {
    hornSensor* h = sensor();
    obstacle({0, 2, 4});
    frames(1);
    float wait = h->waitingTime;
    ASSERT_GT(wait, 0);
    seconds(1);
    EXPECT_NEAR(h->waitingTime, wait - 1, 0.05f);
    EXPECT_FALSE(h->horn->isPlaying());  // the 0.1 s clip is over and nothing restarted it
    seconds(wait - 1 + 0.05);
    EXPECT_TRUE(h->horn->isPlaying());   // counted down to 0 and sounded again
    EXPECT_GE(h->waitingTime, 1.9f);
}

}  // namespace
}  // namespace lintas
