/*
 * Builds and serves the ordered point lists that movers walk by index. A holder fills its list
 * from its child objects when none was given, then drops empty entries; later additions go to the
 * end. The seat table turns a seat number into one of its holders.
 */
#include "trips/waypoints.h"

#include <algorithm>

#include "platform/scene/engine.h"

namespace lintas {

void Waypoint::describe(Describe<Waypoint>& d) {
    d.field("delay", &Waypoint::delay)
        .field("angle", &Waypoint::angle)
        .field("callFunction", &Waypoint::callFunction)
        .field("callExitFunction", &Waypoint::callExitFunction)
        .field("newMoverSpeed", &Waypoint::newMoverSpeed);
}

void WaypointsHolder::onCreated() {
    if (waypoints.empty())
        for (Waypoint* w : object().getComponentsInChildren<Waypoint>(true)) waypoints.emplace_back(w);
    // Runs for a given list as well, so the path starts without gaps.
    Clean();
}

void WaypointsHolder::Clean() {
    // The order is kept but later points move down: with point 1 removed, the old 4 becomes 3.
    // Indices that a walking mover holds are not adjusted.
    std::erase_if(waypoints, [](const Ref<Waypoint>& w) { return !w; });
}

// Movers read the list's size at each arrival, so a point appended during a walk can still be
// reached.
void WaypointsHolder::AddWaypoint(Waypoint* point) { waypoints.emplace_back(point); }

Waypoint* WaypointsHolder::CreateWaypoint(Vec3 position, const std::string& name) {
    SceneObject* o = Engine::current().createObject(name, &object());
    o->transform().setPosition(position);
    auto* w = o->addComponent<Waypoint>();
    AddWaypoint(w);
    return w;
}

void WaypointsHolder::describe(Describe<WaypointsHolder>& d) {
    d.field("waypoints", &WaypointsHolder::waypoints);
    d.op("Clean", &WaypointsHolder::Clean);
}

WaypointsHolder* WaypointManager::seatPath(int seat) const {
    const Ref<WaypointsHolder>* seats[10] = {&waypoint1, &waypoint2, &waypoint3, &waypoint4, &waypoint5,
                                            &waypoint6, &waypoint7, &waypoint8, &waypoint9, &waypoint10};
    // Seat 1 reads slot 0 and seat 10 slot 9; 0 and 11 give nullptr, on which a passenger mover
    // keeps its own path.
    return seat >= 1 && seat <= 10 ? seats[seat - 1]->get() : nullptr;
}

void WaypointManager::describe(Describe<WaypointManager>& d) {
    d.field("waypoint1", &WaypointManager::waypoint1)
        .field("waypoint2", &WaypointManager::waypoint2)
        .field("waypoint3", &WaypointManager::waypoint3)
        .field("waypoint4", &WaypointManager::waypoint4)
        .field("waypoint5", &WaypointManager::waypoint5)
        .field("waypoint6", &WaypointManager::waypoint6)
        .field("waypoint7", &WaypointManager::waypoint7)
        .field("waypoint8", &WaypointManager::waypoint8)
        .field("waypoint9", &WaypointManager::waypoint9)
        .field("waypoint10", &WaypointManager::waypoint10);
}

}  // namespace lintas
