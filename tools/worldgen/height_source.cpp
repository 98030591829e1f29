/*
 * Adds two noise layers to a base height of 12, dropping the negative half of the mountain layer
 * so that it never digs below the rolling ground.
 */
#include "height_source.h"

#include <algorithm>

namespace lintas::worldgen {

// The remainder fits an int for any seed; the added 7919 gives the mountains a different seed from
// the ground.
HeightSource::HeightSource(std::uint32_t seed)
    : ground_(static_cast<int>(seed % 1000003u)), mountain_(static_cast<int>(seed % 1000003u) + 7919) {}

double HeightSource::height(double x, double z) const {
    auto fx = static_cast<float>(x), fz = static_cast<float>(z);
    float ground = ground_.FractalNoise2D(fx, fz, 3, 450, 7);
    float mountain = mountain_.FractalNoise2D(fx, fz, 4, 1300, 55);
    return 12.0 + std::max(0.0f, mountain) + ground;
}

}  // namespace lintas::worldgen
