#pragma once
// The garage's cameras: CameraMenu orbits the showroom camera about the vehicle on show under the
// player's fingers, spinning slowly by itself when asked; CameraRotate turns an object (the
// turntable or a camera pivot) 50 degrees to a side and back, 5 degrees a frame.

#include "platform/reflect/describe.h"
#include "platform/routine/routine.h"
#include "platform/scene/engine.h"

namespace lintas {

class CameraMenu : public Component {
public:
    static constexpr float kMinPitch = 0, kMaxPitch = 50;

    void ResetValues();  // yaw and pitch read again from the camera's rotation; the spin stops

    // --- Scene settings (metres, degrees) ---
    Ref<SceneObject> target;      // the object orbited
    float distance = 5;           // wanted
    float lerpDistance = 5;       // in use, eased towards `distance`; `distance` when first started
    float distanceMin = 3;
    float distanceMax = 15;
    float smoothTime = 2;         // rate of all easing, per second
    float rotationYAxis = 0;      // yaw
    float rotationXAxis = 0;      // pitch
    float velocityX = 0;          // yaw change per frame
    float velocityY = 0;          // pitch change per frame
    bool AutoRotate = false;      // keep spinning slowly
    float orbitingSpeed = 0.2f;   // the spin AutoRotate aims at
    bool uiBlocking = false;      // a finger is on an on-screen control

    static void describe(Describe<CameraMenu>& d);
    void onStarted() override;
    void onFrame() override;
    void onLateFrame() override;

private:
    void readRotation();
    bool hasPointerEvents_ = false;
};

class CameraRotate : public Component {
public:
    static constexpr float kStep = 5;  // degrees a frame
    static constexpr int kSteps = 10;

    // The on-screen buttons; each starts a turn over frames and returns at once. A turn started
    // while another runs goes on beside it, so their steps add up.
    void KeKanan();  // 50 degrees to the right
    void KeKiri();   // 50 degrees to the left
    void NoKanan();  // back from the right, stopping at straight ahead
    void NoKiri();   // back from the left, likewise

    bool isRotating = false;  // some turn is in progress

    static void describe(Describe<CameraRotate>& d);
    void onDisabled() override;

private:
    Routine turn(float step, bool stopStraight);
    int turns_ = 0;  // running turns
};

}  // namespace lintas
