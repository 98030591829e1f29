#include "height_source.h"

#include <cmath>

namespace lintas::worldgen {
namespace {

std::uint32_t hash(std::int64_t x, std::int64_t z, std::uint32_t seed) {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(z) * 0xC2B2AE3D27D4EB4Full ^
                      (std::uint64_t{seed} << 17);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<std::uint32_t>(h);
}

double lattice(std::int64_t x, std::int64_t z, std::uint32_t seed) { return hash(x, z, seed) / 4294967295.0; }

double smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Value noise 0..1 over a unit lattice.
double valueNoise(double x, double z, std::uint32_t seed) {
    double fx = std::floor(x), fz = std::floor(z);
    auto ix = static_cast<std::int64_t>(fx), iz = static_cast<std::int64_t>(fz);
    double tx = smooth(x - fx), tz = smooth(z - fz);
    double a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
    double c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
    return (a + (b - a) * tx) * (1 - tz) + (c + (d - c) * tx) * tz;
}

}  // namespace

HeightSource::HeightSource(std::uint32_t seed) : seed_(seed) {}

double HeightSource::layer(double x, double z, double scale, int octaves, std::uint32_t salt) const {
    double sum = 0, amplitude = 1, total = 0, frequency = 1 / scale;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(x * frequency, z * frequency, seed_ * 31 + salt + static_cast<std::uint32_t>(o)) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
        frequency *= 2;
    }
    return sum / total;
}

// Two layers: broad hills and a rougher detail on top.
double HeightSource::height(double x, double z) const {
    double hills = layer(x, z, 900, 3, 11);
    double detail = layer(x, z, 120, 2, 97);
    return 6 + 48 * hills * hills + 5 * detail;
}

}  // namespace lintas::worldgen
