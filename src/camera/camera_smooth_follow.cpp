/*
 * Keeps a chase camera behind the vehicle by smoothing its measured velocity, taking a target yaw
 * from that, and building position and aim from yaw, distance and height. Reset seeds the last
 * position, velocity and angle; without it the first Step would measure a velocity across the
 * whole gap from a stale position. Step writes the position before it aims, because the aim
 * depends on where the camera stands.
 */
#include <cmath>

#include "camera/camera_view_mode.h"
#include "vehicle/vehicle_view.h"

namespace lintas {

void CameraSmoothFollow::SetViewConfig(VehicleView& view) {
    distance = view.viewDistance;
    height = view.viewHeight;
    Spion = view.Spion;
}

void CameraSmoothFollow::Activate(SceneObject&, SceneObject*) {
    if (SceneObject* mirrors = Spion.get()) mirrors->setActive(false);
}

void CameraSmoothFollow::Reset(SceneObject&, SceneObject* target) {
    if (!target) return;
    m_smoothLastPos = target->transform().position();
    m_smoothVelocity = target->transform().forward() * 2.0f;
    m_smoothTargetAngle = target->transform().eulerAngles().y;
}

void CameraSmoothFollow::Step(SceneObject& rig, SceneObject* target) {
    if (!target) return;
    Transform& t = target->transform();
    Transform& r = rig.transform();
    float dt = Time::delta();
    // While time stands still (paused) nothing moves, and there is no velocity to divide out.
    if (dt > 0) {
        Vec3 velocity = (t.position() - m_smoothLastPos) / dt;
        m_smoothLastPos = t.position();
        velocity.y = 0;
        // At one metre per second or less the target angle is held, so the jitter of a standing
        // vehicle cannot swing the camera round.
        if (glm::length(velocity) > 1) {
            m_smoothVelocity = glm::mix(m_smoothVelocity, velocity, math::clamp01(velocityDamping * dt));
            m_smoothTargetAngle = std::atan2(m_smoothVelocity.x, m_smoothVelocity.z) * math::kRadToDeg;
        }
    }
    if (!followVelocity) m_smoothTargetAngle = t.eulerAngles().y;

    float yaw = math::lerpAngle(r.eulerAngles().y, m_smoothTargetAngle, math::clamp01(rotationDamping * dt));
    // The default damping of 2 clamps to a full share, so height is matched at once; 0.1 would
    // close a tenth of the gap each frame.
    float y = glm::mix(r.position().y, t.position().y + height, math::clamp01(heightDamping));
    Vec3 p = t.position() - (math::fromEuler({0, yaw, 0}) * math::kForward) * distance;
    p.y = y;
    r.setPosition(p);
    r.lookAt(t.position() + math::kUp * height * viewHeightRatio);
}

void CameraSmoothFollow::describe(Describe<CameraSmoothFollow>& d) {
    d.field("distance", &CameraSmoothFollow::distance)
        .field("height", &CameraSmoothFollow::height)
        .field("viewHeightRatio", &CameraSmoothFollow::viewHeightRatio)
        .field("heightDamping", &CameraSmoothFollow::heightDamping)
        .field("rotationDamping", &CameraSmoothFollow::rotationDamping)
        .field("followVelocity", &CameraSmoothFollow::followVelocity)
        .field("velocityDamping", &CameraSmoothFollow::velocityDamping)
        .field("Spion", &CameraSmoothFollow::Spion);
}

}  // namespace lintas
