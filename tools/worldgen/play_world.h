#pragma once
// What the hand-written "Play" scene takes from the generated world, as templates it uses: the
// cities' start points, the road graph, the traffic stretches of the three densities, the pools
// of traffic cars, and the small templates the terrains name.

#include <string>
#include <vector>

#include "world_layout.h"

namespace lintas::worldgen {

// One traffic stretch: its points in road order, on one terrain.
struct Stretch {
    std::string name;
    int terrain;
    bool city;   // within a city: four lanes in the heaviest traffic
    bool street; // a city's cross street
    std::vector<P3> points;
};

std::vector<Stretch> trafficStretches(const World& world);
bool writePlayWorld(const World& world, const std::string& root, std::string& error);

}  // namespace lintas::worldgen
