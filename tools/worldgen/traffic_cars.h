#pragma once
// Twenty traffic cars of distinct shapes and colours, from boxes and cylinders: saloons,
// hatchbacks, estates, vans, pickups, minibuses and box lorries.

#include <string>

namespace lintas::worldgen {

inline constexpr int kTrafficCars = 20;

std::string trafficCarTemplate(int n);  // "generated/cars/car<n>", n from 1
bool writeTrafficCars(const std::string& root, std::string& error);

}  // namespace lintas::worldgen
