#pragma once
// What the hand-written "Play" scene takes from the generated world, as templates it uses: the
// cities' start points, and the small templates the terrains name.

#include <string>

#include "world_layout.h"

namespace lintas::worldgen {

bool writePlayWorld(const World& world, const std::string& root, std::string& error);

}  // namespace lintas::worldgen
