#pragma once
// The driving camera's four views. Each is plain data the controller holds and a scene may edit;
// the controller calls the hooks below, which do nothing unless a view overrides them. `rig` is
// the controller's object, `target` the vehicle (nullptr when there is none).

#include "platform/reflect/describe.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"

namespace lintas {

class CameraController;
class VehiclePhysics;
class VehicleView;

class CameraViewMode {
public:
    virtual ~CameraViewMode() = default;
    virtual void SetViewConfig(VehicleView&) {}                // settings from the vehicle's view
    virtual void Initialize(SceneObject&) {}                   // once, when the controller is enabled
    virtual void Activate(SceneObject&, SceneObject*) {}       // becomes the current view
    virtual void Reset(SceneObject&, SceneObject*) {}          // places the camera afresh
    virtual void Step(SceneObject&, SceneObject*) {}           // once a frame while current
    virtual void Deactivate(SceneObject&, SceneObject*) {}     // stops being current
};

// Where the game's driving controller keeps the roadside camera posts of the loaded terrain.
class CinematicSource {
public:
    virtual ~CinematicSource() = default;
    virtual SceneObject* cinematicParent() const = 0;
};

// From the driver's seat.
class CameraCockpit : public CameraViewMode {
public:
    Ref<SceneObject> attachTarget;  // the driver's-eye anchor
    Ref<SceneObject> Spion;         // the vehicle's mirrors
    Ref<Camera> camera;             // the rig's

    void SetViewConfig(VehicleView& view) override;
    void Initialize(SceneObject& rig) override;
    void Activate(SceneObject& rig, SceneObject* target) override;
    void Step(SceneObject& rig, SceneObject* target) override;
    static void describe(Describe<CameraCockpit>& d);
};

// Behind the vehicle, turning after the way it moves.
class CameraSmoothFollow : public CameraViewMode {
public:
    float distance = 10;
    float height = 5;
    float viewHeightRatio = 0.5f;   // looks at this share of `height` above the vehicle
    float heightDamping = 2;        // a share per frame, not per second
    float rotationDamping = 3;
    bool followVelocity = true;     // turn after the way it moves, else after the way it faces
    float velocityDamping = 5;
    Vec3 m_smoothLastPos{0, 0, 0};
    Vec3 m_smoothVelocity{0, 0, 0};
    float m_smoothTargetAngle = 0;  // degrees
    Ref<SceneObject> Spion;

    void SetViewConfig(VehicleView& view) override;
    void Activate(SceneObject& rig, SceneObject* target) override;
    void Reset(SceneObject& rig, SceneObject* target) override;
    void Step(SceneObject& rig, SceneObject* target) override;
    static void describe(Describe<CameraSmoothFollow>& d);
};

// Around the vehicle under the player's finger: one finger turns it, two pinch its distance.
class CameraTouchOrbit : public CameraViewMode {
public:
    static constexpr float kMinPitch = 2, kMaxPitch = 80;

    Ref<CameraController> controller;
    float distance = 10;
    float distanceMin = 3;
    float distanceMax = 50;
    Ref<VehiclePhysics> vehiclePhysics;  // the target's
    Ref<Camera> camera;
    float rotationYAxis = 0;   // yaw, degrees
    float rotationXAxis = 0;   // pitch, degrees
    float m_orbitDistance = 10;
    float velocityX = 0;
    float velocityY = 0;
    Ref<SceneObject> Spion;
    bool hasPointerEvents = false;  // the interface's pointer handling was there when initialised
    bool uiBlocking = false;        // a pointer is over an on-screen control

    void SetViewConfig(VehicleView& view) override;
    void Initialize(SceneObject& rig) override;
    void Activate(SceneObject& rig, SceneObject* target) override;
    void Reset(SceneObject& rig, SceneObject* target) override;
    void Step(SceneObject& rig, SceneObject* target) override;
    static void describe(Describe<CameraTouchOrbit>& d);

private:
    void place(SceneObject& rig, Vec3 targetPosition, const Quat& rotation);
    void readFingers();
};

// From the roadside post closest to the vehicle, zooming in as it goes away.
class CameraCinematic : public CameraViewMode {
public:
    Ref<Camera> camera;
    Ref<SceneObject> gameManager;      // the driving controller's object; the "GameController" when unset
    Ref<SceneObject> CinematicParent;  // the loaded terrain's camera posts
    std::vector<Ref<SceneObject>> cameraPositions;
    Ref<SceneObject> closestPosition;
    Ref<SceneObject> Spion;

    static float wantedFieldOfView(float distance);  // 40 up to 70 m, tending to 60 far away

    void SetViewConfig(VehicleView& view) override;
    void Initialize(SceneObject& rig) override;
    void Activate(SceneObject& rig, SceneObject* target) override;
    void Step(SceneObject& rig, SceneObject* target) override;
    static void describe(Describe<CameraCinematic>& d);
};

}  // namespace lintas
