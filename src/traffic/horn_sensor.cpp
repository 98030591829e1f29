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
    waitingTime = std::max(0.0f, waitingTime - Time::delta());
    SceneObject* frame = raycastPoint.get();
    if (!frame) return;
    const Transform& t = frame->transform();
    QueryFilter filter(static_cast<std::uint32_t>(layerMask));
    for (int k = 0; k < 3; ++k) {
        posisi = static_cast<float>(k - 1);
        rotate = static_cast<float>(k - 1);
        Vec3 origin = t.transformPoint({posisi, 0, 0});
        Vec3 direction = t.transformDirection({rotate, 0, lentgh});
        RaycastHit hit;
        if (!Physics::raycast(origin, direction, hit, lentgh, filter)) continue;
        if (hit.distance < kHornReach && waitingTime == 0) {
            waitingTime = Random::range(2.0f, 5.0f);
            if (AudioSource* h = horn.get()) h->play();
        }
    }
}

}  // namespace lintas
