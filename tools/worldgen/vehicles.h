#pragma once
// The drivable vehicles beyond the hand-written bus and truck, each a use of one of those two
// templates with its own bodywork added on, and the list the menu and the driving scene share:
// vehicles.json, id = index = carID, with each one's name, price and template.

#include <string>

namespace lintas::worldgen {

bool writeVehicles(const std::string& root, std::string& error);

}  // namespace lintas::worldgen
