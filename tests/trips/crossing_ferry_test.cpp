// The railway crossing worked by a train running back and forth, and the ferry: its ramps, engine
// and horn, and the vehicle it hands back to the driving scene at the far side.
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"
#include "trips/ferry.h"
#include "trips/railway_crossing.h"
#include "trips/waypoint_mover.h"

namespace lintas {
namespace {

AudioClipPtr tone(const char* name) { return AudioClip::fromSamples(name, 1, 1000, std::vector<float>(4000, 0.5f)); }

AnimatorState state(const char* name) {
    AnimatorState s;
    s.name = name;
    s.clip = AnimationClip::create(name, 1, false, {});
    return s;
}

Animator* ramp(SceneObject* o, std::initializer_list<const char*> states) {
    auto* a = o->addComponent<Animator>();
    for (const char* s : states) a->states.push_back(state(s));
    return a;
}

class CrossingTest : public testing::EngineTest {
protected:
    // A crossing at x = 0 across a track along x: "KAclose" at x = -20, "KAopen" at x = +20.
    void SetUp() override {
        EngineTest::SetUp();
        dt = 0.02;
        crossing = object("Crossing");
        closeVolume = trackVolume("KAclose", -20);
        for (int i = 1; i <= 2; ++i) {
            SceneObject* barrier = object("Palang " + std::to_string(i), crossing);
            ramp(barrier, {"KAopen", "KAclose"});
        }
        auto* bell = crossing->child(1)->addComponent<AudioSource>();
        bell->playOnAwake = false;
        bell->loop = true;
        bell->clip = tone("bell");
        sensor = object("Sensor", crossing);
        sensor->setActive(false);
        openVolume = trackVolume("KAopen", 20);
        train = object("Train");
        train->addComponent<Rigidbody>()->bodyType = BodyType::Kinematic;
        train->addComponent<BoxCollider>()->size = {6, 3, 3};
        ka = train->addComponent<KAManager>();
    }
    // The "KAclose" volume is child 0 of the crossing, the barriers 1 and 2, the sensor 3; the
    // "KAopen" volume comes after them.
    SceneObject* trackVolume(const char* tag, float x) {
        SceneObject* v = object(tag, crossing);
        v->setTag(tag);
        v->transform().setPosition({x, 1, 0});
        auto* box = v->addComponent<BoxCollider>();
        box->size = {2, 4, 6};
        box->isTrigger = true;
        return v;
    }
    void trainAt(float x) {
        train->transform().setPosition({x, 1, 0});
        frames(2);
    }
    bool down() const {
        return crossing->child(1)->getComponent<Animator>()->isInState("KAclose") &&
               crossing->child(2)->getComponent<Animator>()->isInState("KAclose");
    }
    bool up() const {
        return crossing->child(1)->getComponent<Animator>()->isInState("KAopen") &&
               crossing->child(2)->getComponent<Animator>()->isInState("KAopen");
    }
    bool ringing() const { return crossing->child(1)->getComponent<AudioSource>()->isPlaying(); }

    SceneObject *crossing = nullptr, *closeVolume = nullptr, *openVolume = nullptr, *sensor = nullptr;
    SceneObject* train = nullptr;
    KAManager* ka = nullptr;
};

TEST_F(CrossingTest, TheBarriersCloseBeforeTheTrainAndOpenBehindItInBothDirections) {
    trainAt(-60);
    // Forwards: close at "KAclose", open at "KAopen".
    trainAt(-20);
    EXPECT_TRUE(down());
    EXPECT_TRUE(ringing());
    EXPECT_TRUE(sensor->activeSelf());
    EXPECT_EQ(ka->Parent.get(), crossing);
    trainAt(0);
    EXPECT_TRUE(ka->Maju);
    EXPECT_TRUE(down());
    trainAt(20);
    EXPECT_TRUE(up());
    EXPECT_FALSE(ringing());
    EXPECT_FALSE(sensor->activeSelf());
    trainAt(60);
    EXPECT_FALSE(ka->Maju);
    // Back: close at "KAopen", open at "KAclose".
    trainAt(20);
    EXPECT_TRUE(down());
    EXPECT_TRUE(ringing());
    EXPECT_TRUE(sensor->activeSelf());
    trainAt(0);
    EXPECT_TRUE(down());
    trainAt(-20);
    EXPECT_TRUE(up());
    EXPECT_FALSE(ringing());
    EXPECT_FALSE(sensor->activeSelf());
    trainAt(-60);
    EXPECT_TRUE(ka->Maju);
}

TEST_F(CrossingTest, ATrainThatMeetsKAopenFirstTakesTheCrossingThere) {
    ka->Maju = false;  // starts beyond the crossing, coming back
    trainAt(60);
    trainAt(20);
    EXPECT_EQ(ka->Parent.get(), crossing);
    EXPECT_EQ(ka->Tanda.get(), openVolume);
    EXPECT_TRUE(down());
    EXPECT_TRUE(sensor->activeSelf());
    trainAt(0);
    trainAt(-20);
    EXPECT_TRUE(up());
}

class FerryTest : public testing::EngineTest {
protected:
    // The driving scene "Play" with the vehicle, and a terrain that holds a ferry sailing 30 units
    // north: it closes its rear ramp leaving the first point and opens the front one at the last.
    void SetUp() override {
        EngineTest::SetUp();
        play = &engine->createScene("Play");
        terrain = &engine->createScene("Terrain 2");
        vehicle = object("Bus");
        vehicle->setTag("Player");

        auto ferryObject = engine->makeObject("Ferry");
        SceneObject* f = ferryObject.get();
        terrain->adoptRoot(std::move(ferryObject));
        sound = f->addComponent<AudioSource>();
        sound->playOnAwake = false;
        sound->loop = true;
        sound->clip = tone("engine");
        walk = f->addComponent<KapalWalk>();
        walk->audioSource = sound;
        walk->hornClip = tone("horn");
        walk->animPintuBelakang = ramp(engine->createObject("Rear ramp", f), {"Buka", "Tutup"});
        walk->animPintuDepan = ramp(engine->createObject("Front ramp", f), {"Tutup", "Buka"});
        auto route = engine->makeObject("Route");  // a root of the terrain: it stays while the ferry sails
        SceneObject* path = route.get();
        terrain->adoptRoot(std::move(route));
        for (int i = 0; i < 3; ++i) {
            SceneObject* p = engine->createObject("Point", path);
            p->transform().setPosition({0, 0, 15.0f * i});
            auto* w = p->addComponent<Waypoint>();
            if (i == 0) w->callExitFunction = "TutupPintu";
            if (i == 2) w->callFunction = "BukaPintu";
        }
        mover = f->addComponent<WaypointMover>();
        mover->waypointsHolder = path->addComponent<WaypointsHolder>();
        mover->movementSpeed = 10;
        mover->setEnabled(false);
        ferry = f;
    }

    Scene *play = nullptr, *terrain = nullptr;
    SceneObject *vehicle = nullptr, *ferry = nullptr;
    AudioSource* sound = nullptr;
    KapalWalk* walk = nullptr;
    WaypointMover* mover = nullptr;
};

TEST_F(FerryTest, TheFerrySailsWithTheVehicleAndHandsItBackToTheDrivingScene) {
    frames(2);
    EXPECT_EQ(walk->player.get(), vehicle);
    EXPECT_TRUE(walk->animPintuBelakang->isInState("Buka"));

    vehicle->setParent(ferry, true);  // what the ferry button does
    mover->setEnabled(true);
    EXPECT_EQ(vehicle->scene(), terrain);
    frames(10);
    EXPECT_TRUE(walk->animPintuBelakang->isInState("Tutup"));
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_GT(vehicle->transform().position().z, 1);  // rides along

    seconds(4);
    EXPECT_EQ(mover->currentWaypoint, -1);
    EXPECT_TRUE(walk->animPintuDepan->isInState("Buka"));
    EXPECT_EQ(vehicle->parent(), nullptr);
    EXPECT_EQ(vehicle->scene(), play);
    Vec3 landed = vehicle->transform().position();
    EXPECT_NEAR(landed.z, 29, 1);

    engine->unloadScene("Terrain 2");
    frames(2);
    EXPECT_FALSE(engine->isSceneLoaded("Terrain 2"));
    ASSERT_EQ(engine->find("Bus"), vehicle);
    EXPECT_EQ(vehicle->transform().position(), landed);
}

}  // namespace
}  // namespace lintas
