#pragma once
// The ground's own shape before roads, cities and the sea are cut in: metres above sea level at a
// world position, the same for the same seed.

#include <cstdint>

namespace lintas::worldgen {

class HeightSource {
public:
    explicit HeightSource(std::uint32_t seed);
    double height(double x, double z) const;

private:
    double layer(double x, double z, double scale, int octaves, std::uint32_t salt) const;
    std::uint32_t seed_;
};

}  // namespace lintas::worldgen
