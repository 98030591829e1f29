#pragma once
// How a traffic car far from the player moves. Near the player (or about to be) every car is
// simulated in full: its wheels on rays, its body pushed by the world. A far car's body is made
// kinematic and its wheels are switched off; our own code carries it at its speed limit, turned as
// its steered front wheels would turn it (its wheel base), with the push its engine gives, over
// the ground under it at the height its springs hold it. The driver's probe, targets and timers go
// on as before, so it keeps its gaps and stops at red signals by the same rules.
//
// A change of level keeps the car's pose, speed and turn: entering takes the body's speed along its
// heading and eases from its own tilt and height to the ground's; leaving gives the body that
// speed and turn back and switches the wheels on where the springs rest.

#include "platform/physics/car_controller.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_set.h"

namespace lintas {

class FarDrive {
public:
    static constexpr float kFullRadius = 50;   // nearer than this to the player: simulated in full
    static constexpr float kFarRadius = 60;    // further than this: carried
    static constexpr float kLookAhead = 2;     // seconds: where the two will be counts as well
    static constexpr float kBumper = 1;        // metres

    // Whether a car at `offset` from the player, moving at `relative` to it, is simulated in full.
    // A full car goes far only beyond kFarRadius, a far car comes back within kFullRadius, now or
    // at the closest the two come within kLookAhead.
    static bool wantsFull(Vec3 offset, Vec3 relative, bool full);

    bool active() const { return active_; }  // carried by us
    float speed() const { return speed_; }   // m/s along the heading, while carried

    // Takes the car over from the world: false (and nothing changed) unless its wheels stand on the
    // ground and a ray finds the ground under it. A car `fresh` from its pool, not yet stepped, needs
    // only the ground: it is stood on it at its springs' height, its wheels never switched on.
    bool enter(Rigidbody& body, WheelSet& wheels, CarController& controller, bool fresh = false);
    // Gives the car back to the world with the velocity and turn it has.
    void leave(Rigidbody& body, WheelSet* wheels);
    // One physics step of `dt` towards a steer angle (degrees, positive right) under `speedLimit`.
    // A vehicle `gap` ahead of the front moving at `aheadSpeed` is not driven into: closer than
    // kBumper the car goes no faster than it, as a bump would hold it in the world.
    void step(Transform& t, float steer, float speedLimit, float dt, float gap, float aheadSpeed);

private:
    static constexpr int kGroundEvery = 5;     // steps between looks at the ground
    static constexpr float kTiltEase = 0.05f;  // share of the tilt to the ground's made up a step
    static constexpr float kHeightEase = 0.03f;  // and of the height to where the springs rest
    static constexpr float kTurnLag = 0.1f;    // seconds a turn takes to build on the tyres

    float planeHeight(Vec3 at) const;  // the ground's height under `at`, as last seen
    bool findGround(Vec3 at);          // looks at the ground under `at`; false when there is none

    bool active_ = false;
    float speed_ = 0;
    float yawRate_ = 0;        // radians per second, positive right
    Vec3 heading_{0, 0, 1};    // level, unit
    Vec3 up_{0, 1, 0};         // the body's up, eased towards the ground's
    float height_ = 0;         // of the body's origin over the ground, eased towards rest
    float restHeight_ = 0;     // where the springs hold it
    Vec3 groundPoint_{0, 0, 0};
    Vec3 groundNormal_{0, 1, 0};
    int sinceGround_ = 0;
    float wheelBase_ = 2.5f;
    float push_ = 0;           // m/s² at full throttle
    float topSpeed_ = 30;      // the engine stops pushing above it
    float rolling_ = 0;        // m/s² the tyres hold it back
    QueryFilter ground_;
};

}  // namespace lintas
