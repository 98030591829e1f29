#pragma once
// The traffic car driver. Each frame it probes the road ahead with three rays and decides whether
// to stop (for a vehicle too close or faster-than-it ahead, or a red signal); each physics step it
// moves its target along the lane, eases its speed limit towards the target speed or towards 0,
// steers the front wheels at the target and caps the car's speed. It returns the car to its pool
// when the car is far from the player, stands without reason, points away from its target for
// long, reaches the end of an open lane or lies overturned.
//
// Probe: rays of 15 along the car's heading from P (the middle of the front, 1 up), then from 1 to
// its left, then 1 to its right; the first that hits decides, measured from P. A vehicle ("Player",
// "Trailer", "Car") nearer than 5 stops it, one at exactly 5 leaves the stop as it was, one further
// away stops it only while this car is the faster (a vehicle without a body counts as standing); a
// "LampuMerah" volume stops it; anything else (a wall, the ground) releases it. The car's own
// colliders are not seen.
//
// Level of detail: near the player the car is simulated in full; far from it FarDrive carries it
// (its body kinematic, its wheels off) under the same probe, targets, speed limit and timers. The
// choice is made at the start of each physics step; a car far away cannot overturn and probes
// every other frame.

#include <cstdint>
#include <string_view>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/wheel_set.h"
#include "platform/scene/scene_object.h"
#include "pooling/pooled.h"
#include "traffic/far_drive.h"
#include "traffic/horn_sensor.h"

namespace lintas {

class MovePath;

class CarAIController : public Component, public Nalmo::SpawnScoped {
public:
    // --- Accessors ---
    float MOVE_SPEED() const { return moveSpeed; }
    void setMOVE_SPEED(float speed) { moveSpeed = speed; }
    float START_SPEED() const { return startSpeed; }
    float MaxAngle() const { return maxAngleToMoveBreak; }
    void setMaxAngle(float degrees) { maxAngleToMoveBreak = degrees; }
    bool TEMP_STOP() const { return tempStop; }
    bool carried() const { return far_.active(); }  // far from the player: moved by our own code

    void Probe(Vec3 p);  // sets or clears tempStop from the three rays from p
    // The stop request after a probe hit on something tagged `tag` at `distance` from the probe
    // point; `stopped` is the request before it.
    static bool stopFor(std::string_view tag, float distance, float ownSpeed, float otherSpeed, bool stopped);

    void onCreated() override;      // takes the body, the path cursor, the car controller and the wheels
    void onStarted() override;      // finds the player, fixes the start speed, takes the box
    void onFrame() override;        // probe, throttle, and the far, turned-away and standing checks
    void onPhysicsStep() override;  // detail, target, speed limit, overturn check, steering, speed cap
    void onDisabled() override;     // a carried car goes back to the world

    static void describe(Describe<CarAIController>& d);

    Ref<Rigidbody> rigbody;               // the car's body
    Ref<BoxCollider> bc;                  // the car's box; its length places the probe point
    Ref<MovePath> movePath;               // the path cursor
    Ref<CarController> carMove;      // the car controller
    Ref<SceneObject> player;              // the player's vehicle
    Vec3 fwdVector{0, 0, 0}, LRVector{0, 0, 0};  // the probe point, both the same
    float moveSpeed = 0;                  // target speed
    float startSpeed = 0;                 // the target speed at start
    float curMoveSpeed = 0;               // current speed limit
    float maxAngleToMoveBreak = 10;       // turn angle above which the car slows for good
    float walkPointThreshold = 10;        // distance at which the target counts as reached
    float angleBetweenPoint = 0;          // the last angle measured between heading and target
    bool moveBrake = false;               // slowed for a sharp turn; never cleared
    bool tempStop = false;                // stop requested by the probe
    float waktu = 0;                      // time pointing more than 60 degrees away from the target
    float waktuStop = 0;                  // time standing without a stop request
    float upTurnTimer = 0;                // time with fewer than 3 wheels on the ground

private:
    enum class Held { No, ForRed, AtRed };
    void recycle(int& reason);  // back to the pool, counted under reason when it was a pooled car
    bool advanceTarget();       // false when the car was recycled at the end of its lane
    float speed() const;
    void chooseDetail();        // full near the player, carried far from it
    Ref<WheelSet> wheelSet_;    // the car's wheels
    Ref<hornSensor> horn_;      // its horn, if it has one: listening only while simulated in full
    Ref<Rigidbody> playerBody_; // the player's vehicle's body, if it has one
    float aheadGap_ = 1e9f;     // from the probe point to a vehicle the last probe hit
    float aheadSpeed_ = 0;      // and that vehicle's speed
    std::uint64_t probeTurn_ = 0;  // carried, it probes on the frames of this parity
    FarDrive far_;
    bool stepped_ = false;      // has had a physics step since it was spawned
    Held held_ = Held::No;      // for the census: stopped by a red signal, then released
};

}  // namespace lintas
