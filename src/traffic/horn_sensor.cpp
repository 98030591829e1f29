/*
 * Casts a fan of three rays each frame and plays the horn on a near hit, with waitingTime as the
 * shared lock that keeps one obstacle from sounding it continuously.
 */
#include "traffic/horn_sensor.h"

#include <algorithm>

#include "platform/physics/physics.h"
#include "platform/scene/engine.h"

namespace lintas {

namespace {
constexpr float kHornReach = 8;  // a hit at least this far away never sounds the horn
}

void hornSensor::describe(Describe<hornSensor>& d) {
    d.field("raycastPoint", &hornSensor::raycastPoint)
        .field("layerMask", &hornSensor::layerMask)
        .field("horn", &hornSensor::horn)
        .field("lentgh", &hornSensor::lentgh)
        .field("waitingTime", &hornSensor::waitingTime)
        .field("rotate", &hornSensor::rotate)
        .field("posisi", &hornSensor::posisi);
}

void hornSensor::onFrame() {
    // Clamping at 0 is what lets the test below compare with exactly 0.
    waitingTime = std::max(0.0f, waitingTime - Time::delta());
    SceneObject* frame = raycastPoint.get();
    if (!frame) return;
    const Transform& t = frame->transform();
    QueryFilter filter(static_cast<std::uint32_t>(layerMask));
    // The frame's pose is read once: every car of the ring runs this each frame.
    Vec3 centre = t.transformPoint({0, 0, 0}), side = t.transformPoint({1, 0, 0}) - centre;
    Quat rotation = t.rotation();
    // With lentgh 8 a side ray runs along (1, 0, 8), about 7 degrees outwards. The splay ignores
    // the frame's scale, while the side offset follows it.
    Vec3 ahead = rotation * Vec3(0, 0, lentgh), splay = rotation * Vec3(1, 0, 0);
    for (int k = 0; k < 3; ++k) {
        posisi = static_cast<float>(k - 1);
        rotate = static_cast<float>(k - 1);
        Vec3 origin = centre + side * posisi;
        Vec3 direction = ahead + splay * rotate;
        RaycastHit hit;
        if (!Physics::raycast(origin, direction, hit, lentgh, filter)) continue;
        if (hit.distance < kHornReach && waitingTime == 0) {
            // Set before the next ray is tested, so several hits in one frame sound the horn once.
            waitingTime = Random::range(2.0f, 5.0f);
            if (AudioSource* h = horn.get()) h->play();
        }
    }
}

}  // namespace lintas
