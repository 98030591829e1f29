/*
 * Registers the component types of the vehicle headers with the reflection layer, one registerType
 * call for each. VehicleWiper and wiper are separate classes, and strobo_lamp.h supplies both
 * StroboLamp and ControlStrobo.
 */
#include "vehicle/register_types.h"

#include "vehicle/strobo_lamp.h"
#include "vehicle/vehicle_doors.h"
#include "vehicle/vehicle_featured.h"
#include "vehicle/vehicle_lamp.h"
#include "vehicle/vehicle_view.h"
#include "vehicle/vehicle_wiper.h"
#include "vehicle/wiper.h"
#include "platform/reflect/describe.h"

namespace lintas::vehicle {

void registerTypes() {
    registerType<ControlStrobo>();
    registerType<StroboLamp>();
    registerType<VehicleDoors>();
    registerType<VehicleFeatured>();
    registerType<VehicleLamp>();
    registerType<VehicleView>();
    registerType<VehicleWiper>();
    registerType<wiper>();
}

}  // namespace lintas::vehicle
