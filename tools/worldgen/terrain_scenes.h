#pragma once
// The eight terrain scenes: ground, roads, the terrain data object, border sensors and the map's
// ends, and each city's stops, fuel station, signs, crossings and the ferry.

#include <string>

#include "world_layout.h"

namespace lintas::worldgen {

inline constexpr int kHeightResolution = 513;
inline constexpr int kWeightResolution = 257;
inline constexpr double kGroundBase = -30;    // the terrain object's y: the lowest height it holds
inline constexpr double kGroundRange = 160;   // metres from kGroundBase to a height fraction of 1

// Writes scenes/Terrain n.json and terrains/terrain<n>.ltrd under `root`.
bool writeTerrain(const World& world, int n, const std::string& root, std::string& error);

}  // namespace lintas::worldgen
