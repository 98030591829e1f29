/*
 * Two separate ways to turn things in the menu. CameraMenu orbits its target: onFrame notes
 * whether the pointer is on a control, then onLateFrame turns touches into velocities and a
 * distance, places the camera and lets the velocities die away. CameraRotate turns its own object
 * in small steps, one per frame, in routines that may overlap.
 */
#include "camera/camera_menu.h"

#include <algorithm>

#include "camera/touch_gestures.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui_system.h"

namespace lintas {

namespace {

// Euler angles read 0..360; a camera tilted up a little is a small negative pitch, not 350.
float signedDegrees(float a) { return a > 180 ? a - 360 : a; }

}  // namespace

// --- CameraMenu ---

void CameraMenu::readRotation() {
    Vec3 e = object().transform().eulerAngles();
    rotationYAxis = e.y;
    rotationXAxis = signedDegrees(e.x);
}

void CameraMenu::ResetValues() {
    // Takes up the angles the object has now, so after something else has turned it the orbit goes
    // on from there instead of jumping back.
    readRotation();
    velocityX = 0;
    velocityY = 0;
}

void CameraMenu::onStarted() {
    readRotation();
    // Starts the eased distance at its goal, so the first frames show no glide.
    lerpDistance = distance;
    if (Rigidbody* body = object().getComponent<Rigidbody>()) body->freezeRotation = true;
    // Without a UI system uiBlocking is never refreshed and keeps its set value.
    hasPointerEvents_ = Engine::current().findSystem<UiSystem>() != nullptr;
}

void CameraMenu::onFrame() {
    if (hasPointerEvents_) uiBlocking = touch_gestures::pointerOnControl();
}

void CameraMenu::onLateFrame() {
    SceneObject* t = target.get();
    if (!t) return;
    float dt = Time::delta();
    // smoothTime acts as a rate: at 5, a frame of 0.02 s covers a tenth of each gap. The clamp
    // makes a long frame land on the goal rather than overshoot it.
    float ease = math::clamp01(dt * smoothTime);
    const InputSystem& in = Input::system();
    if (!uiBlocking && in.touchCount() == 1) {
        Vec2 turn = touch_gestures::drag(in.touch(0), 0.05f);
        velocityX += turn.x;
        velocityY += turn.y;
    } else if (!uiBlocking && in.touchCount() == 2) {
        // The factor is so large that a pinch of 0.001 already asks for 100 units more; the limits
        // then cut that down, and ease sets the pace of the zoom.
        float wanted = std::clamp(touch_gestures::pinch(in.touch(0), in.touch(1)) * 100000 + distance, distanceMin, distanceMax);
        distance = glm::mix(distance, wanted, ease);
    }
    // Velocities are degrees per frame, added whole; only their decay below depends on dt.
    rotationYAxis += velocityX;
    rotationXAxis = std::clamp(rotationXAxis - velocityY, kMinPitch, kMaxPitch);

    lerpDistance = glm::mix(lerpDistance, distance, ease);
    Quat rotation = math::fromEuler({rotationXAxis, rotationYAxis, 0});
    // Stepping back along the view direction keeps the target in the centre at any angle.
    object().transform().setPositionAndRotation(t->transform().position() + rotation * Vec3{0, 0, -lerpDistance}, rotation);

    // The decay on the next line pulls against this, so the spin settles below orbitingSpeed: with
    // ease at 0.1, at 0.9 / 1.9 or about 0.47 of it.
    if (AutoRotate) velocityX = glm::mix(velocityX, orbitingSpeed, ease);
    velocityX = glm::mix(velocityX, 0.0f, ease);
    velocityY = glm::mix(velocityY, 0.0f, ease);
}

void CameraMenu::describe(Describe<CameraMenu>& d) {
    d.field("target", &CameraMenu::target)
        .field("distance", &CameraMenu::distance)
        .field("lerpDistance", &CameraMenu::lerpDistance)
        .field("distanceMin", &CameraMenu::distanceMin)
        .field("distanceMax", &CameraMenu::distanceMax)
        .field("smoothTime", &CameraMenu::smoothTime)
        .field("rotationYAxis", &CameraMenu::rotationYAxis)
        .field("rotationXAxis", &CameraMenu::rotationXAxis)
        .field("velocityX", &CameraMenu::velocityX)
        .field("velocityY", &CameraMenu::velocityY)
        .field("AutoRotate", &CameraMenu::AutoRotate)
        .field("orbitingSpeed", &CameraMenu::orbitingSpeed)
        .field("uiBlocking", &CameraMenu::uiBlocking);
    d.op("ResetValues", &CameraMenu::ResetValues);
}

// --- CameraRotate ---

void CameraRotate::KeKanan() { startRoutine(turn(kStep, false)); }
void CameraRotate::KeKiri() { startRoutine(turn(-kStep, false)); }
// Each of these turns against the Ke operation of the same ending and stops early once straight,
// so it also undoes a turn that was cut short.
void CameraRotate::NoKanan() { startRoutine(turn(-kStep, true)); }
void CameraRotate::NoKiri() { startRoutine(turn(kStep, true)); }

Routine CameraRotate::turn(float step, bool stopStraight) {
    // Counts overlapping turns, so isRotating stays true until the last one ends.
    ++turns_;
    isRotating = true;
    for (int i = 0; i < kSteps; ++i) {
        // Whole degrees either side of straight, so a yaw a hair below zero counts as straight too.
        if (stopStraight && static_cast<int>(signedDegrees(object().transform().localEulerAngles().y)) == 0) break;
        object().transform().rotate({0, step, 0});
        co_await nextFrame();
    }
    isRotating = --turns_ > 0;
}

// Deactivation stops the turns midway; none is running any more.
void CameraRotate::onDisabled() {
    // A stopped routine never reaches its own decrement; without this the count would stay up and
    // isRotating would remain true after later turns.
    turns_ = 0;
    isRotating = false;
}

void CameraRotate::describe(Describe<CameraRotate>& d) {
    d.field("isRotating", &CameraRotate::isRotating);
    d.op("KeKanan", &CameraRotate::KeKanan).op("KeKiri", &CameraRotate::KeKiri).op("NoKanan", &CameraRotate::NoKanan).op("NoKiri", &CameraRotate::NoKiri);
}

}  // namespace lintas
