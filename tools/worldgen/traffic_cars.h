#pragma once
// Twenty traffic cars of distinct shapes and colours, from boxes and cylinders: saloons,
// hatchbacks, estates, vans, pickups, minibuses and box lorries.

#include <string>

namespace lintas::worldgen {

inline constexpr int kTrafficCars = 20;
// The vans and the minibus wear the garage's liveries: their bodies share this material, which a
// RandomTextureAI beside the pools dresses at each start of the driving scene.
inline constexpr const char* kLiveriedMaterial = "traffic/liveried";

std::string trafficCarTemplate(int n);  // "generated/cars/car<n>", n from 1
bool writeTrafficCars(const std::string& root, std::string& error);

}  // namespace lintas::worldgen
