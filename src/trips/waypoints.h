#pragma once
// The paths a WaypointMover walks: points that can hold the mover, change its speed, set its roll
// and call an operation on the moving object when reached and when left; a path is an ordered list
// of them; the seat-path table gives each of the ten passenger seats its path.

#include <string>
#include <vector>

#include "platform/reflect/describe.h"

namespace lintas {

class Waypoint : public Component {
public:
    float delay = 0;               // seconds the mover is held on arrival; 0: no hold
    float angle = 0;               // the mover's roll here, degrees; interpolated between points
    std::string callFunction;      // sent to the moving object on arrival; "": none
    std::string callExitFunction;  // sent when the mover sets off from here; "": none
    float newMoverSpeed = 0;       // above 0: the mover's configured speed from here on

    static void describe(Describe<Waypoint>& d);
};

class WaypointsHolder : public Component {
public:
    std::vector<Ref<Waypoint>> waypoints;  // the path, in order

    void Clean();                          // drops points whose object is gone
    void AddWaypoint(Waypoint* point);
    // A new point object under the holder, at a world position, appended to the path.
    Waypoint* CreateWaypoint(Vec3 position, const std::string& name);

    static void describe(Describe<WaypointsHolder>& d);
    // An empty list takes every point on this object and below, in hierarchy order.
    void onCreated() override;
};

// The seat-path table: seat n (1 to 10) walks waypointn.
class WaypointManager : public Component {
public:
    Ref<WaypointsHolder> waypoint1, waypoint2, waypoint3, waypoint4, waypoint5;
    Ref<WaypointsHolder> waypoint6, waypoint7, waypoint8, waypoint9, waypoint10;

    WaypointsHolder* seatPath(int seat) const;  // nullptr outside 1..10 or when the seat has none

    static void describe(Describe<WaypointManager>& d);
};

}  // namespace lintas
