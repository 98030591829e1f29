#pragma once
// Moves its object along a WaypointsHolder at a set speed: passengers walking to their seats, the
// ferry, walkers and animals. Points hold it (delay), change its speed, set its roll and call named
// operations on the object when reached (callFunction) and when left (callExitFunction). In
// passenger mode it takes its path from the seat-path table on the first active object tagged
// "Waypoint". It starts when first enabled and walks once per frame while enabled.
//
// Each frame: obstacle sensing (only with preventCollisionDistance > 0), the wait checks, arrival
// at the current point, the move by followingType, then the roll between the previous and the
// current point.

#include <cstdint>

#include "driving/game_manager.h"
#include "trips/waypoints.h"

namespace lintas {

enum class FollowType : std::int32_t {
    Simple = 0,        // straight towards the point, without turning
    Facing = 1,        // faces the point at once, then moves forward
    SmoothFacing = 2,  // turns towards the point by damping, then moves forward
};

enum class LoopType : std::int32_t {
    Once = 0,      // stops for good at the end
    Cycled = 1,    // wraps round to the other end
    PingPong = 2,  // turns back at each end
};

class WaypointMover : public Component {
public:
    bool isMoving() const { return inMove; }        // moved in this frame
    bool IsOnWaypoint() const { return onWaypoint; } // reached a point in this frame
    void Suspend(bool state) { suspended = state; }
    void Pause() { suspended = true; }
    void Unpause() { suspended = false; }
    void ChangeWaypointMoverSpeed(float newSpeed) { initialMovementSpeed = newSpeed; }
    void ReverseDirection();         // back towards the point before the one last reached
    void ReturnToPreviousWaypoint(); // onto the point last reached, aiming at it

    // --- Scene fields ---
    Ref<GameManager> gameManager;    // kept for scenes that set it
    Ref<WaypointsHolder> waypointsHolder;
    FollowType followingType = FollowType::Simple;
    LoopType loopingType = LoopType::Once;
    bool MoveOnWayImmediately = false;  // at start, jump onto the first point
    bool StartFromNearest = false;      // at start, begin at the nearest point
    float damping = 3;                  // turn rate of SmoothFacing
    float movementSpeed = 5;            // units per second, in use
    float waypointActivationDistance = 1;
    float preventCollisionDistance = 0; // look-ahead of the obstacle sensing; 0 or less: off
    bool smoothCollisionPreventing = false;  // slow down before an obstacle instead of stopping
    bool dynamicWaypointsUpdate = false;     // re-read the point's position each frame (moving paths)
    std::int32_t tempatDuduk = 1;       // seat 1 to 10 in passenger mode

    // --- State ---
    std::int32_t currentWaypoint = 0;   // the point approached; -1: finished
    std::int32_t direction = 1;         // +1 forwards, -1 backwards
    Vec3 velocity{0, 0, 0};             // kept for scenes that set it
    Vec3 targetPosition{0, 0, 0};
    double delayTillTime = 0;           // engine time until which it waits
    std::int32_t loopNumber = 1;        // kept for scenes that set it
    bool inMove = false;
    bool suspended = false;
    std::int32_t previousWaypoint = 0;  // the point last reached
    float initialMovementSpeed = 0;     // the configured speed
    bool callExitFunction = false;      // the leave operation of previousWaypoint is still due
    bool onWaypoint = false;
    bool penumpang = false;             // passenger mode

    static void describe(Describe<WaypointMover>& d);
    void onStarted() override;
    void onFrame() override;

private:
    Waypoint* point(int index) const;   // nullptr out of range or when its object is gone
    int lastIndex() const;
    bool senseObstacle();               // true: blocked this frame
    bool arrive();                      // false: the path is over (Once)
    void move(float dt);
    void roll();
};

}  // namespace lintas
