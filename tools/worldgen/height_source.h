#pragma once
// The ground's own shape before roads, cities and the sea are cut in: metres at a world position,
// from the terrain generator's two layers of gradient noise over the whole map (a rolling ground
// and mountains that only ever add), so neighbouring terrains meet at their borders.

#include <cstdint>

#include "world/perlin_noise.h"

namespace lintas::worldgen {

class HeightSource {
public:
    explicit HeightSource(std::uint32_t seed);
    double height(double x, double z) const;

private:
    PerlinNoise ground_, mountain_;
};

}  // namespace lintas::worldgen
