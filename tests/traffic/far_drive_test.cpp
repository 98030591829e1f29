// Traffic far from the player: when a car is carried by our own code instead of the world, that it
// drives as a simulated one would, and that changing level neither jumps nor jolts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/wheel_set.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_world.h"

namespace lintas {
namespace {

TEST(FarDriveDecision, NearNowOrSoonAndAMarginEitherWay) {
    struct Case {
        const char* what;
        Vec3 offset, relative;
        bool full, stays;
    };
    const float full = FarDrive::kFullRadius, far = FarDrive::kFarRadius, between = (full + far) / 2;
    const Case cases[] = {
        {"near", {0, 0, full - 20}, {0, 0, 0}, true, true},
        {"between the radii a full car stays full", {0, 0, between}, {0, 0, 0}, true, true},
        {"between the radii a far car stays far", {0, between, 0}, {0, 0, 0}, false, false},
        {"beyond the far radius", {-(far + 10), 0, 0}, {0, 0, 0}, true, false},
        {"inside the full radius", {full - 5, 0, 0}, {0, 0, 0}, false, true},
        {"closing at 40 m/s from 60 m beyond the full radius", {0, 0, full + 60}, {0, 0, -40}, false, true},
        {"drawing away at 40 m/s", {0, 0, full + 60}, {0, 0, 40}, false, false},
        {"passing across beyond the far radius", {far + 10, 0, -30}, {0, 0, 30}, false, false},
        {"closing, but not within the look-ahead", {0, 0, 300}, {0, 0, -40}, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FarDrive::wantsFull(c.offset, c.relative, c.full), c.stays) << c.what;
}

class FarDriveTest : public testing::TrafficWorldTest {
protected:
    void SetUp() override {
        TrafficWorldTest::SetUp();
        TrafficCensus::counts = {};
        pools({"Car1"}, 4);
        dt = 0.02;  // one physics step a frame
    }

    // Ground rising by `grade` northward from z = 0, over the fixture's level ground.
    void rampUp(float grade) {
        SceneObject* o = object("Ramp");
        float angle = std::atan(grade);
        o->transform().setRotation(math::angleAxis(-angle / math::kDegToRad, math::kRight));
        o->transform().setPosition({0, -0.5f / std::cos(angle), 0});
        o->addComponent<BoxCollider>()->size = {3000, 1, 3000};
    }

    // 60 m north from x, then bending right on a radius of 200 m, on ground of `grade`.
    static std::vector<Vec3> bendingRoad(float x, float grade) {
        std::vector<Vec3> at;
        for (int i = 0; i <= 3; ++i) at.push_back({x, 0, 20.0f * static_cast<float>(i)});
        for (int i = 1; i <= 10; ++i) {
            float a = 0.1f * static_cast<float>(i);
            at.push_back({x + 200 - 200 * std::cos(a), 0, 60 + 200 * std::sin(a)});
        }
        for (Vec3& p : at) p.y = grade * p.z + 0.2f;
        return at;
    }

    static Vec3 at(const CarAIController* car) { return car->transform().position(); }
};

// The largest change of a per-frame move from one frame to the next, over frames [from, to).
template <typename T>
float largestJolt(const std::vector<T>& track, std::size_t from, std::size_t to) {
    float worst = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i + 1 < std::min(to, track.size()); ++i)
        worst = std::max(worst, static_cast<float>(glm::length(T((track[i + 1] - track[i]) - (track[i] - track[i - 1])))));
    return worst;
}

// Two cars on two copies of one road 60 apart: a simulated throughout, b carried while the player
// keeps to a's side, then simulated again. b follows a's track and changes level without a jump.
TEST_F(FarDriveTest, ACarriedCarKeepsToTheSimulatedTrackAndChangesLevelSmoothly) {
    for (float grade : {0.0f, 0.06f}) {
        SCOPED_TRACE(grade);
        if (grade > 0) rampUp(grade);
        const Vec3 apart{60, 0, 0};
        CarAIController* a = spawnOn(road(bendingRoad(0, grade), 2), 0, 1, true, 20);
        CarAIController* b = spawnOn(road(bendingRoad(apart.x, grade), 2), 0, 1, true, 20);
        auto* body = b->object().getComponent<Rigidbody>();
        auto* wheels = b->object().getComponent<WheelSet>();
        std::vector<Vec3> trackA, trackB;
        std::vector<glm::vec1> yawA, yawB;  // the heading, radians
        auto yaw = [](const CarAIController* car) {
            Vec3 f = car->transform().forward();
            return glm::vec1(std::atan2(f.x, f.z));
        };
        auto run = [&](int count, auto playerAt) {
            for (int i = 0; i < count; ++i) {
                player->transform().setPosition(playerAt());
                frames(1);
                trackA.push_back(at(a));
                trackB.push_back(at(b));
                yawA.push_back(yaw(a));
                yawB.push_back(yaw(b));
            }
        };
        run(200, [&] { return (at(a) + at(b)) * 0.5f; });
        EXPECT_FALSE(b->carried());
        std::size_t carried = trackB.size();
        const Vec3 near{FarDrive::kFullRadius - 20, 0, 0};  // b is 60 further
        run(250, [&] { return at(a) - near; });
        EXPECT_TRUE(b->carried());
        EXPECT_FALSE(a->carried());
        EXPECT_TRUE(body->isKinematic());
        EXPECT_FALSE(wheels->enabled());
        EXPECT_NEAR(body->speed(), glm::length(trackB.back() - trackB[trackB.size() - 2]) / dt, 0.2f)
            << "others probing it read another speed than it has";
        float apartFrom = 0;
        for (std::size_t i = carried; i < trackB.size(); ++i)
            apartFrom = std::max(apartFrom, glm::length(trackB[i] - trackA[i] - apart));
        EXPECT_LT(apartFrom, 1.5f) << "off the simulated track";
        auto overGround = [&](Vec3 p) { return p.y - grade * p.z; };
        EXPECT_NEAR(overGround(trackB.back()), overGround(trackA.back()), 0.01f) << "not where its springs hold it";
        std::size_t back = trackB.size();
        run(100, [&] { return at(b) + near; });
        EXPECT_FALSE(b->carried());
        EXPECT_EQ(body->bodyType, BodyType::Dynamic);
        EXPECT_TRUE(wheels->enabled());
        EXPECT_EQ(wheels->groundedCount(), 4);
        EXPECT_GT(body->speed(), 10);

        // What the simulated car shows frame to frame meanwhile, and the carried one at each change.
        float ownMove = largestJolt(trackA, carried - 5, back), ownTurn = largestJolt(yawA, carried - 5, back);
        for (std::size_t change : {carried, back}) {
            EXPECT_LT(largestJolt(trackB, change - 5, change + 60), ownMove + 0.001f) << "moved at frame " << change;
            EXPECT_LT(largestJolt(yawB, change - 5, change + 60), 1.5f * ownTurn) << "turned at frame " << change;
        }
        for (SceneObject* car : {&a->object(), &b->object()}) Nalmo::ObjectPoolingExtentions::Recycle(car);
        frames(1);
    }
}

// The same road twice, 200 apart: the player stands by the first, so the car on the second is
// carried. Each meets a red signal or a standing car 70 along; both stop short of it about where
// the other does, and wait there without being taken for stuck.
TEST_F(FarDriveTest, ACarriedCarStopsForWhatStandsAheadWhereASimulatedOneDoes) {
    player->transform().setPosition({0, 0, 40});
    for (bool red : {true, false}) {
        SCOPED_TRACE(red ? "red signal" : "standing car");
        std::vector<CarAIController*> cars;
        std::vector<SceneObject*> obstacles;
        for (float x : {0.0f, 200.0f}) {
            TrafficManager* street = road(northward({x, 0, 0}, 10, 20), 2);
            CarAIController* car = spawnOn(street, 0, 1, true, 20);
            Vec3 lane = street->getNextPoint(0, 4);
            SceneObject* o = object(red ? "Merah" : "Standing");
            o->setTag(red ? "LampuMerah" : "Car");
            o->transform().setPosition({lane.x, 1.5f, 70});
            auto* box = o->addComponent<BoxCollider>();
            box->size = red ? Vec3(8, 3, 1) : Vec3(2, 3, 4);
            box->isTrigger = red;
            cars.push_back(car);
            obstacles.push_back(o);
        }
        seconds(12);
        ASSERT_FALSE(cars[0]->carried());
        ASSERT_TRUE(cars[1]->carried());
        float face = red ? 69.5f : 68;
        float stopped[2];
        for (int i = 0; i < 2; ++i) {
            CarAIController* car = cars[static_cast<std::size_t>(i)];
            ASSERT_TRUE(car->object().activeSelf()) << i;
            EXPECT_LT(car->rigbody->speed(), 0.1f) << i;
            stopped[i] = face - (at(car).z + 2.3f);  // the gap from the car's front
            EXPECT_GT(stopped[i], 0) << i;
            EXPECT_LT(stopped[i], 15) << i;
        }
        EXPECT_NEAR(stopped[1], stopped[0], 3);
        if (red) {
            for (SceneObject* o : obstacles) o->setActive(false);
            seconds(3);
            for (CarAIController* car : cars) EXPECT_GT(car->rigbody->speed(), 5);
        }
        for (CarAIController* car : cars) Nalmo::ObjectPoolingExtentions::Recycle(&car->object());
        for (SceneObject* o : obstacles) engine->destroyImmediately(o);
        frames(1);
    }
}

// Placed from its pool beyond the far radius, a car never has its wheels switched on: carried from
// its first step, it stands where its springs would hold it.
TEST_F(FarDriveTest, ACarSpawnedFarIsCarriedFromItsFirstStepAtItsSpringsHeight) {
    CarAIController* near = spawnOn(road(northward({0, 0, 0}, 10, 20), 2), 0, 1, true, 20);
    CarAIController* far = spawnOn(road(northward({200, 0, 0}, 10, 20), 2), 0, 1, true, 20);
    frames(1);
    EXPECT_TRUE(far->carried());
    EXPECT_FALSE(far->object().getComponent<WheelSet>()->enabled());
    EXPECT_FALSE(near->carried());
    seconds(3);
    EXPECT_NEAR(at(far).y, at(near).y, 0.01f);
    EXPECT_GT(far->rigbody->speed(), 5);
}

TEST_F(FarDriveTest, ACarRecycledWhileCarriedGoesBackToItsPoolSimulated) {
    CarAIController* ai = spawnOn(road(northward({200, 0, 0}, 10, 20), 2), 0, 1, true, 20);
    SceneObject* car = &ai->object();
    seconds(1);
    ASSERT_TRUE(ai->carried());
    Nalmo::ObjectPoolingExtentions::Recycle(car);
    frames(1);
    EXPECT_EQ(car->getComponent<Rigidbody>()->bodyType, BodyType::Dynamic);
    EXPECT_TRUE(car->getComponent<WheelSet>()->enabled());
    CarAIController* again = spawnOn(road(northward({0, 0, 0}, 10, 20), 2), 0, 1, true, 20);
    seconds(2);
    EXPECT_FALSE(again->carried());
    EXPECT_EQ(again->object().getComponent<WheelSet>()->groundedCount(), 4);
    EXPECT_GT(again->rigbody->speed(), 5);
}

}  // namespace
}  // namespace lintas
