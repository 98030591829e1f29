/*
 * Registers the component types of the trips headers with the reflection layer, one registerType
 * call for each class. The class is a template argument, so its header has to be included above; a
 * type added here needs both the include and a line in the function.
 */
#include "trips/register_types.h"

#include "platform/reflect/describe.h"
#include "trips/cargo.h"
#include "trips/ferry.h"
#include "trips/fuel.h"
#include "trips/fuel_panels.h"
#include "trips/markers.h"
#include "trips/passengers.h"
#include "trips/railway_crossing.h"
#include "trips/waypoint_mover.h"
#include "trips/waypoints.h"

namespace lintas::trips {

void registerTypes() {
    registerType<WaypointMover>();
    registerType<Waypoint>();
    registerType<WaypointsHolder>();
    registerType<WaypointManager>();
    registerType<FuelSystem>();
    registerType<FuelManager>();
    registerType<PickupManager>();
    registerType<KapalManager>();
    registerType<KapalWalk>();
    registerType<FuelLimit>();
    registerType<FuelEmpty>();
    registerType<SpawnManager>();
    registerType<FinishManager>();
    registerType<CityManager>();
    registerType<TeleportPoint>();
    registerType<PenumpangManager>();
    registerType<PenumpangMover>();
    registerType<KAManager>();
}

}  // namespace lintas::trips
