#pragma once
// The dashboard's instruments, read from the player's vehicle each frame: the rev needle eases a
// fifth of the remaining way each frame towards the engine speed (its sign dropped), the speed
// needle stands at the speed at once (backwards reads as standing still), and two texts show the
// engine speed (with its sign) and the gear. Angles are the needles' rotations about the screen's
// axis, in degrees, at zero and at full scale.

#include "platform/physics/vehicle_audio.h"
#include "platform/physics/vehicle_physics.h"
#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"

namespace lintas {

class SpeedoMeter : public Component {
public:
    // --- Scene settings ---
    Ref<SceneObject> player;          // the vehicle tagged "Player", found when first started
    Ref<VehiclePhysics> vehiclePhysics;
    Ref<VehicleAudio> vehicleAudio;
    Ref<SceneObject> needleRPM, needleSpeed;
    Ref<Text> RPMText, GearText;
    float maxRPM = 10000;
    float startAngle = 520, endAngle = 100;
    float maxSpeed = 250;             // km/h
    float startAngleSpeed = 505, endAngleSpeed = 100;

    // --- What the needles show now ---
    float angle = 0, prevAngle = 0;   // the rev needle, now and one frame ago
    float currentRPM = 0, percent = 0;
    float currentSpeed = 0, percentSpeed = 0, anglespeed = 0;

    static void describe(Describe<SpeedoMeter>& d);
    void onStarted() override;
    void onFrame() override;
};

}  // namespace lintas
