// The driving camera rig around a vehicle built in code: switching views, the roadside posts and
// their zoom, the orbit under fingers and on-screen controls.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/camera_controller.h"
#include "platform/input/input.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"
#include "vehicle/vehicle_view.h"

namespace lintas {
namespace {

// Stands in for the driving controller: it knows the loaded terrain's camera posts.
class Posts : public Component, public CinematicSource {
public:
    Ref<SceneObject> group;
    SceneObject* cinematicParent() const override { return group.get(); }
    static void describe(Describe<Posts>&) {}
};

// The vehicle is switched on here but the camera object is left off, so a test can set view
// fields, anchors or posts first and then call start(). Posts has no group until a test gives it
// one.
class Rig : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        car = object("Bus");
        car->setTag("Player");
        car->setActive(false);
        view = car->addComponent<VehicleView>();
        mirrors = object("SpionSet", car);
        eye = object("CameraSopir", car);
        eye->transform().setLocalPosition({0.6f, 2.6f, 4.8f});
        car->setActive(true);
        SceneObject* gc = object("GameController");
        gc->setTag("GameController");
        posts = gc->addComponent<Posts>();
        rigObject = object("MainCamera");
        rigObject->setActive(false);
        camera = rigObject->addComponent<Camera>();
        rig = rigObject->addComponent<CameraController>();
    }
    // One frame is enough for the rig to take up the tagged vehicle and place itself behind it.
    void start() {
        rigObject->setActive(true);
        frames(1);
    }
    SceneObject* car = nullptr;
    SceneObject* mirrors = nullptr;
    SceneObject* eye = nullptr;
    SceneObject* rigObject = nullptr;
    VehicleView* view = nullptr;
    Posts* posts = nullptr;
    Camera* camera = nullptr;
    CameraController* rig = nullptr;
};

TEST_F(Rig, StartsFollowingTheTaggedVehicleFromBehindAtItsViewDistance) {
    view->viewDistance = 12;
    view->viewHeight = 4;
    start();
    EXPECT_EQ(rig->player.get(), car);
    EXPECT_EQ(rig->mode, CameraController::Mode::Follow);
    Vec3 offset = rigObject->transform().position() - car->transform().position();
    EXPECT_NEAR(offset.z, -12, 1e-3);
    EXPECT_NEAR(offset.y, 4, 1e-3);
}

// Calls that switch the view set the mode, while current() and the entering of a view wait for the
// rig's late step. That is why several calls between two frames count as one change, straight to
// the last mode asked for.
TEST_F(Rig, TwoSwitchesInOneFrameMakeOneChangeFromTheLastStepsMode) {
    view->driverView = eye;
    view->Spion = mirrors;
    start();
    // Through the driver's view to the orbit within one frame: the driver's view never becomes
    // current, so its mirrors stay hidden.
    rig->CameraSopir();
    rig->CameraOrbit();
    frames(1);
    EXPECT_EQ(rig->mode, CameraController::Mode::Orbit);
    EXPECT_EQ(rig->current(), &rig->Orbit);
    EXPECT_FALSE(mirrors->activeSelf());

    rig->NextCameraMode();
    rig->NextCameraMode();  // Cinematic, then round to Driver
    EXPECT_EQ(rig->current(), &rig->Orbit);  // not before the late step
    frames(1);
    EXPECT_EQ(rig->current(), &rig->Driver);
    EXPECT_TRUE(mirrors->activeSelf());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 85);
    EXPECT_NEAR(glm::length(rigObject->transform().position() - eye->transform().position()), 0, 1e-4);

    rig->CameraFollow();  // leaving the driver's view hides the mirrors by entering another
    frames(1);
    EXPECT_FALSE(mirrors->activeSelf());
}

TEST_F(Rig, AVehicleWithoutMirrorsOrEyeEntersEveryView) {
    start();
    // From Follow the cycle goes to Orbit, Cinematic and then Driver, so the third step reaches
    // the view that wants an eye anchor. Neither view->driverView nor a post group is set here.
    for (int i = 0; i < 8; ++i) {
        rig->NextCameraMode();
        frames(2);
        Vec3 p = rigObject->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        if (rig->mode == CameraController::Mode::Driver) {  // no anchor: the vehicle's own pose
            EXPECT_NEAR(glm::length(p - car->transform().position()), 0, 1e-4);
        }
    }
}

// No frame is run after start(), so the looks object has to change inside the calls themselves
// rather than in the late step.
TEST_F(Rig, TheCameraLooksShowOnlyWhenCyclingLandsOnTheDriversView) {
    SceneObject* looks = object("Looks");
    rig->CameraLooks = looks;
    start();
    rig->NextCameraMode();  // Orbit
    EXPECT_FALSE(looks->activeSelf());
    rig->NextCameraMode();
    rig->NextCameraMode();  // Driver
    EXPECT_TRUE(looks->activeSelf());
    rig->CameraOrbit();
    EXPECT_FALSE(looks->activeSelf());
    rig->setEnabled(false);
    rig->NextCameraMode();  // a disabled rig does not cycle
    EXPECT_EQ(rig->mode, CameraController::Mode::Orbit);
}

TEST_F(Rig, PausedTimeLeavesTheFollowViewWhereItWas) {
    start();
    Vec3 before = rigObject->transform().position();
    // With time stopped a frame lasts zero seconds, so a velocity worked out as distance over
    // frame time would not be finite once the vehicle jumps 30 m.
    Time::setTimeScale(0);
    car->transform().setPosition({0, 0, 30});
    frames(3);
    Vec3 p = rigObject->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.z - 30, before.z, 1e-3);  // still placed behind it, with no velocity made up
    // The scale is set through a static call, so it is put back here; a failed EXPECT does not
    // return early and cannot skip this line.
    Time::setTimeScale(1);
}

TEST_F(Rig, TheRoadsidePostNearestTheVehicleIsUsedAtAnyDepthButNotTheGroup) {
    SceneObject* group = object("Cinematic");
    group->transform().setPosition({0, 0, 0});  // the group itself stands on the vehicle
    SceneObject* far = object("Post far", group);
    far->transform().setPosition({0, 6, 300});
    SceneObject* cluster = object("Cluster", group);
    cluster->transform().setPosition({0, 6, 100});
    SceneObject* near = object("Post near", cluster);
    near->transform().setPosition({20, 6, 40});
    posts->group = group;
    start();
    rig->mode = CameraController::Mode::Cinematic;
    frames(1);
    // The cluster counts as a post as well as its child, which makes three with the far one.
    EXPECT_EQ(rig->Cinematic.cameraPositions.size(), 3u);
    // From the origin the near post is about 45 m away, the cluster 100 m and the far post 300 m.
    // With the vehicle at z = 280 the far post is 21 m away and the near one 241 m, so the choice
    // has to be made again as it drives.
    EXPECT_EQ(rig->Cinematic.closestPosition.get(), near);
    EXPECT_NEAR(glm::length(rigObject->transform().position() - Vec3{20, 6, 40}), 0, 1e-4);
    car->transform().setPosition({0, 0, 280});
    frames(1);
    EXPECT_EQ(rig->Cinematic.closestPosition.get(), far);
}

TEST_F(Rig, CinematicFieldOfViewTendsToFortyCloseInAndSixtyFarAway) {
    // The expected angles fit 60 - 1400 / distance, held to at least 40: 140 m gives 60 - 10 = 50,
    // 280 m gives 55, and 20 m would give -10 and so becomes 40.
    struct Case {
        float distance, fieldOfView;
    } cases[] = {{20, 40}, {70, 40}, {140, 50}, {280, 55}, {7000, 59.8f}};
    SceneObject* group = object("Cinematic");
    SceneObject* post = object("Post", group);
    posts->group = group;
    start();
    rig->mode = CameraController::Mode::Cinematic;
    for (const Case& c : cases) {
        post->transform().setPosition({0, 0, c.distance});
        // The angle eases towards the wanted value, so each case waits for it to settle. The
        // vehicle stays at the origin, which makes the post's z the distance.
        seconds(15);
        EXPECT_NEAR(camera->fieldOfView, c.fieldOfView, 0.05f) << c.distance << " m";
    }
    EXPECT_FLOAT_EQ(CameraCinematic::wantedFieldOfView(0), 40);  // a post on the vehicle
}

TEST_F(Rig, ANewPlayerIsTakenUpWithItsViewSettings) {
    start();
    SceneObject* truck = object("Truck");
    truck->setActive(false);
    truck->addComponent<VehicleView>()->viewDistance = 20;
    truck->setActive(true);
    truck->transform().setPosition({50, 0, 0});
    // Assigning player is all a caller does: the next frame reads the truck's VehicleView. The
    // orbit distance is updated too, although the follow view is the current one.
    rig->player = truck;
    frames(1);
    EXPECT_FLOAT_EQ(rig->Follow.distance, 20);
    EXPECT_FLOAT_EQ(rig->Orbit.distance, 20);
    EXPECT_NEAR(rigObject->transform().position().x, 50, 1e-3);
}

// Adds a screen of 1000 by 500 pixels and a control covering x 700 to 900 and y 0 to 200 from the
// bottom left, then enters the orbit view.
class Orbit : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        input().setScreenSize({1000, 500});
        SceneObject* canvas = object("Canvas");
        canvas->addComponent<Canvas>();
        SceneObject* pedal = object("Gas", canvas);
        auto* r = pedal->addComponent<RectTransform>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = {700, 0};
        r->sizeDelta = {200, 200};  // bottom right, clear of the resting mouse
        pedal->addComponent<Image>();
        start();
        rig->CameraOrbit();
        frames(1);
    }
    InputSystem& input() { return engine->system<InputSystem>(); }
    // One finger moving by `step` pixels a frame for n frames from `from`.
    void drag(int finger, Vec2 from, Vec2 step, int n) {
        // The first pass puts the finger down at `from` and the next n passes each move it, so it
        // ends at from + n * step and stays down until lift().
        for (int i = 0; i <= n; ++i) {
            input().setTouch(finger, from + step * static_cast<float>(i));
            frames(1);
        }
    }
    void lift(int finger) {
        input().endTouch(finger);
        frames(1);
    }
};

TEST_F(Orbit, PitchStaysWithinTwoAndEightyHoweverFarTheFingerDrags) {
    float lowest = 90, highest = -90;
    for (Vec2 step : {Vec2{0, -30}, Vec2{0, 30}}) {
        for (int i = 0; i < 40; ++i) {
            input().setTouch(0, Vec2{400, 250} + step * static_cast<float>(i));
            frames(1);
            float pitch = rig->Orbit.rotationXAxis;
            lowest = std::min(lowest, pitch), highest = std::max(highest, pitch);
            EXPECT_GE(pitch, CameraTouchOrbit::kMinPitch);
            EXPECT_LE(pitch, CameraTouchOrbit::kMaxPitch);
        }
        lift(0);
        seconds(3);
    }
    // The limits must be reached as well as kept: a narrower range would pass the checks inside
    // the loop but fail here.
    EXPECT_FLOAT_EQ(lowest, 2);
    EXPECT_FLOAT_EQ(highest, 80);
    Vec3 e = rigObject->transform().eulerAngles();
    EXPECT_NEAR(math::deltaAngle(e.x, rig->Orbit.rotationXAxis), 0, 1e-3);
}

TEST_F(Orbit, AFingerOnAControlNeitherTurnsNorZooms) {
    float yaw = rig->Orbit.rotationYAxis;
    // Twenty steps of 8 pixels take the finger from x = 720 to 880, still inside the pedal's edge
    // at 900.
    drag(0, {720, 100}, {8, 0}, 20);  // sliding over the gas pedal
    EXPECT_TRUE(rig->Orbit.uiBlocking);
    EXPECT_FLOAT_EQ(rig->Orbit.rotationYAxis, yaw);
    lift(0);

    input().setTouch(1, {800, 100});  // one finger on the pedal, one pinching beside it
    // The gap between the fingers grows from about 361 to 671 pixels, so a zoom that counted the
    // pedal finger would move the distance off 10.
    drag(2, {600, 400}, {-20, 0}, 20);
    EXPECT_FLOAT_EQ(rig->Orbit.distance, 10);
    EXPECT_FLOAT_EQ(rig->Orbit.rotationYAxis, yaw);
    lift(2);
    lift(1);

    // The same moves off the controls turn and zoom.
    drag(0, {500, 250}, {40, 0}, 5);
    EXPECT_FALSE(rig->Orbit.uiBlocking);
    EXPECT_GT(rig->Orbit.rotationYAxis, yaw + 1);
    lift(0);
    input().setTouch(1, {400, 250});
    // The gap shrinks from 250 to 150 pixels over the first ten steps and is back at 250 after
    // twenty; the distance must still end above its starting 10.
    drag(2, {600, 400}, {-20, 0}, 20);  // pinching in drifts the orbit out
    EXPECT_GT(rig->Orbit.distance, 10);
    EXPECT_LE(rig->Orbit.distance, 50);
}

}  // namespace
}  // namespace lintas
