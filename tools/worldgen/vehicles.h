#pragma once
// The drivable vehicles beyond the hand-written bus and truck, each a whole template of its own
// built from its measures: bodywork with glass facing out (so the driver sees through it), wheels,
// lamps, doors, wipers, mirrors, the driver's eye, the body kits, rims and spoilers the showroom
// fits, sized to that body, the camber objects, and seat paths or a cargo point; its body, glass
// and rim materials; and the list the menu and the driving scene share: vehicles.json, id = index
// = carID, with each one's name, price and template.

#include <string>

namespace lintas::worldgen {

bool writeVehicles(const std::string& root, std::string& error);

}  // namespace lintas::worldgen
