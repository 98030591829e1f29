/*
 * Registers the traffic components, both those that scenes configure and those that code adds to a
 * car at spawn, such as MovePath and CarAIController. Each call names a type as a template
 * argument, so a new entry also needs its header included here.
 */
#include "traffic/register_types.h"

#include "traffic/car_ai_controller.h"
#include "traffic/horn_sensor.h"
#include "traffic/junctions.h"
#include "traffic/map_ends.h"
#include "traffic/move_path.h"
#include "traffic/road_signs.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_gate.h"
#include "traffic/traffic_manager.h"
#include "traffic/traffic_point.h"
#include "platform/reflect/describe.h"

namespace lintas::traffic {

void registerTypes() {
    registerType<CarAIController>();
    registerType<hornSensor>();
    registerType<Perempatan>();
    registerType<Pertigaan>();
    registerType<TrafficLightManager>();
    registerType<SensorManager>();
    registerType<MovePath>();
    registerType<SignManager>();
    registerType<TrafficCensus>();
    registerType<TrafficGate>();
    registerType<TrafficManager>();
    registerType<TrafficPoint>();
    registerType<TrafficPath>();
}

}  // namespace lintas::traffic
