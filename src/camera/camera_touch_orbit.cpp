/*
 * Orbits the vehicle at a yaw and pitch driven by finger velocities that fade out, and shortens
 * the orbit where something stands in the way. Initialize takes the starting angles from the rig
 * and Reset finds the target's physics, which place needs for its collision casts. Step applies
 * the motion gathered so far and reads the fingers last, so a drag shows in the next frame.
 */
#include <cmath>

#include "camera/camera_controller.h"
#include "camera/touch_gestures.h"
#include "platform/ui/ui_system.h"
#include "vehicle/vehicle_view.h"

namespace lintas {

void CameraTouchOrbit::SetViewConfig(VehicleView& view) {
    distance = view.viewDistance;
    Spion = view.Spion;
}

void CameraTouchOrbit::Initialize(SceneObject& rig) {
    controller = rig.getComponent<CameraController>();
    camera = rig.getComponentInChildren<Camera>(true);
    Vec3 e = rig.transform().eulerAngles();
    rotationYAxis = e.y;
    // Euler angles read 0..360: a rig tilted up a little is a small negative pitch, not 350.
    rotationXAxis = e.x > 180 ? e.x - 360 : e.x;
    m_orbitDistance = distance;
    hasPointerEvents = Engine::current().findSystem<UiSystem>() != nullptr;
}

void CameraTouchOrbit::Activate(SceneObject&, SceneObject*) {
    if (SceneObject* mirrors = Spion.get()) mirrors->setActive(false);
}

void CameraTouchOrbit::Reset(SceneObject&, SceneObject* target) {
    vehiclePhysics = target ? target->getComponent<VehiclePhysics>() : nullptr;
}

void CameraTouchOrbit::Step(SceneObject& rig, SceneObject* target) {
    if (!target) return;
    float dt = Time::delta();
    rotationYAxis += velocityX;
    rotationXAxis -= velocityY;
    // At 60 frames a second the share is 5/60, about 0.083, so a velocity of 1 degree a frame
    // coasts on for roughly 12 degrees in all before it dies away.
    float fade = math::clamp01(5 * dt);
    velocityX = glm::mix(velocityX, 0.0f, fade);
    velocityY = glm::mix(velocityY, 0.0f, fade);
    m_orbitDistance = glm::mix(m_orbitDistance, distance, fade);
    rotationXAxis = std::clamp(rotationXAxis, kMinPitch, kMaxPitch);
    Quat rotation = math::fromEuler({rotationXAxis, rotationYAxis, 0});
    rig.transform().setRotation(rotation);
    place(rig, target->transform().position(), rotation);
    readFingers();
}

void CameraTouchOrbit::place(SceneObject& rig, Vec3 from, const Quat& rotation) {
    VehiclePhysics* vp = vehiclePhysics.get();
    bool collide = controller ? controller->cameraCollisions : true;
    // Without the target's physics there is nothing to cast with, so the camera takes the full
    // orbit distance; a missing controller counts as collisions switched on.
    if (!vp || !collide) {
        rig.transform().setPosition(from + rotation * Vec3{0, 0, -m_orbitDistance});
        return;
    }
    auto mask = static_cast<std::uint32_t>(controller ? controller->collisionMask : ~(1 << Layers::kIgnoreRaycast));
    Vec3 direction = rotation * Vec3{0, 0, -1};
    if (Camera* c = camera.get()) {
        // Half the height of the near plane plus a 0.05 margin, so the picture's edge keeps clear
        // of walls: a near plane of 0.3 and a 60 degree view give 0.173 + 0.05 = 0.223.
        float radius = c->nearClipPlane * std::tan(c->fieldOfView * 0.5f * math::kDegToRad) + 0.05f;
        float reach = vp->sphereCast(from, direction, radius, m_orbitDistance - c->nearClipPlane, mask);
        rig.transform().setPosition(from + direction * reach);
    } else {
        rig.transform().setPosition(vp->lineCast(from, from + direction * m_orbitDistance, mask));
    }
}

void CameraTouchOrbit::readFingers() {
    if (hasPointerEvents) uiBlocking = touch_gestures::pointerOnControl();
    if (uiBlocking) return;
    const InputSystem& in = Input::system();
    if (in.touchCount() == 1) {
        Vec2 turn = touch_gestures::drag(in.touch(0), 0.03f);
        velocityX += turn.x;
        velocityY += turn.y;
    } else if (in.touchCount() == 2) {
        // The large factor sends nearly any pinch straight to a limit, so the easing below sets
        // the speed. From 10 with a maximum of 50, pinching in by 1 wants 50, and a frame of 1/60
        // second moves 2.5% of the way, to 11.
        float wanted = std::clamp(touch_gestures::pinch(in.touch(0), in.touch(1)) * 100000 * 3 + distance, distanceMin, distanceMax);
        distance = glm::mix(distance, wanted, math::clamp01(1.5f * Time::delta()));
    }
}

void CameraTouchOrbit::describe(Describe<CameraTouchOrbit>& d) {
    d.field("distance", &CameraTouchOrbit::distance)
        .field("distanceMin", &CameraTouchOrbit::distanceMin)
        .field("distanceMax", &CameraTouchOrbit::distanceMax)
        .field("rotationYAxis", &CameraTouchOrbit::rotationYAxis)
        .field("rotationXAxis", &CameraTouchOrbit::rotationXAxis)
        .field("velocityX", &CameraTouchOrbit::velocityX)
        .field("velocityY", &CameraTouchOrbit::velocityY)
        .field("uiBlocking", &CameraTouchOrbit::uiBlocking)
        .field("Spion", &CameraTouchOrbit::Spion);
}

}  // namespace lintas
