/*
 * Moves two dashboard needles and two texts from the player's vehicle. onStarted finds the
 * vehicle's physics and sound once; onFrame needs both and otherwise leaves the instruments as
 * they are. Engine speed and gear come from the sound component, road speed from the physics. The
 * rev needle carries its angle over from one frame to the next, while the speed needle is worked
 * out anew.
 */
#include "input/speedo_meter.h"

#include <algorithm>
#include <cmath>

#include "input/plain_number.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {

void SpeedoMeter::onStarted() {
    angle = prevAngle = startAngle;
    player = findWithTag("Player");
    if (player) {
        vehiclePhysics = player->getComponent<VehiclePhysics>();
        vehicleAudio = player->getComponentInChildren<VehicleAudio>();
    }
    if (!vehiclePhysics || !vehicleAudio)
        log::warning("SpeedoMeter: no vehicle tagged \"Player\" with vehicle physics and sound; the needles rest");
}

void SpeedoMeter::onFrame() {
    const VehicleAudio* audio = vehicleAudio.get();
    const VehiclePhysics* physics = vehiclePhysics.get();
    if (!audio || !physics) return;

    if (GearText) GearText->text = std::to_string(audio->gear());
    float rpm = audio->rpm();
    currentRPM = std::abs(rpm);
    // A full scale of 0 or less reads as no deflection, which avoids dividing by zero.
    percent = maxRPM > 0 ? std::clamp(currentRPM / maxRPM, 0.0f, 1.0f) : 0.0f;
    prevAngle = angle;
    float target = startAngle + (endAngle - startAngle) * percent;
    // At half of 10000 the target is 520 - 420 * 0.5 = 310; from rest at 520 the needle goes to
    // 310 + 210 * 0.8 = 478. The step is per frame, so a higher frame rate settles it sooner.
    angle = target + (angle - target) * 0.8f;
    if (needleRPM) needleRPM->transform().setLocalEulerAngles({0, 0, angle});
    if (RPMText) RPMText->text = plainNumber(rpm);

    currentSpeed = physics->speed() * 3.6f;
    percentSpeed = maxSpeed > 0 ? std::clamp(currentSpeed / maxSpeed, 0.0f, 1.0f) : 0.0f;
    // 25 m/s is 90 km/h, 0.36 of 250, so the angle is 505 - 405 * 0.36 = 359.2.
    anglespeed = startAngleSpeed + percentSpeed * (endAngleSpeed - startAngleSpeed);
    if (needleSpeed) needleSpeed->transform().setLocalEulerAngles({0, 0, anglespeed});
}

void SpeedoMeter::describe(Describe<SpeedoMeter>& d) {
    d.field("player", &SpeedoMeter::player)
        .field("vehiclePhysics", &SpeedoMeter::vehiclePhysics)
        .field("vehicleAudio", &SpeedoMeter::vehicleAudio)
        .field("needleRPM", &SpeedoMeter::needleRPM)
        .field("needleSpeed", &SpeedoMeter::needleSpeed)
        .field("RPMText", &SpeedoMeter::RPMText)
        .field("GearText", &SpeedoMeter::GearText)
        .field("maxRPM", &SpeedoMeter::maxRPM)
        .field("startAngle", &SpeedoMeter::startAngle)
        .field("endAngle", &SpeedoMeter::endAngle)
        .field("maxSpeed", &SpeedoMeter::maxSpeed)
        .field("startAngleSpeed", &SpeedoMeter::startAngleSpeed)
        .field("endAngleSpeed", &SpeedoMeter::endAngleSpeed)
        .field("angle", &SpeedoMeter::angle)
        .field("prevAngle", &SpeedoMeter::prevAngle)
        .field("currentRPM", &SpeedoMeter::currentRPM)
        .field("percent", &SpeedoMeter::percent)
        .field("currentSpeed", &SpeedoMeter::currentSpeed)
        .field("percentSpeed", &SpeedoMeter::percentSpeed)
        .field("anglespeed", &SpeedoMeter::anglespeed);
}

}  // namespace lintas
