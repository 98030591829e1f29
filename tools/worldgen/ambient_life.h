#pragma once
// The roadside life of a terrain: a pedestrian, a cyclist and a flag by its city's start point,
// cattle, a goat, chickens and a walking cow in the fields beside the north road either side of
// the city, and the cloud layer.

#include "content_writer.h"

namespace lintas::worldgen {

void addAmbientLife(Json& objects, const World& world, int n);

}  // namespace lintas::worldgen
