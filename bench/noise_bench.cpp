// Gradient noise speed against libnoise's Perlin module (best quality: the same fifth-order fade),
// both summing 3 octaves that double the frequency and halve the weight, over the 1025 × 1025 grid a
// 3000 m terrain samples (2 m apart). Our 2D rows, our 2D one sample at a time, and our 3D on a
// 1025 × 1025 × 1 slab each meet libnoise on the same grid, in one run; each figure is the best of
// several repeats, so a busy machine costs less. Then FillHeights of a 3000 m terrain with both
// layers on one core and spread over all of them, whose heights must agree bit for bit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <libnoise/noise.h>

#include "world/perlin_noise.h"
#include "world/terrain_generator.h"

namespace {

using namespace lintas;
using Clock = std::chrono::steady_clock;

constexpr int kSide = 1025;
constexpr int kOctaves = 3;
constexpr float kFrequency = 1200;  // the wavelength of the first octave, in metres
constexpr int kRepeats = 5;

float coordinate(int i) { return static_cast<float>(2 * (kSide - 1 + i)); }

// Best seconds of `kRepeats` runs of `run`, which returns a checksum kept so nothing is optimised away.
double best(const std::function<double()>& run, double& checksum) {
    double fastest = 1e30;
    for (int r = 0; r < kRepeats; ++r) {
        auto t = Clock::now();
        checksum += run();
        fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - t).count());
    }
    return fastest;
}

const char* pathName(NoisePath p) { return p == NoisePath::AVX2 ? "AVX2" : p == NoisePath::SSE2 ? "SSE2" : "scalar"; }

}  // namespace

int main() {
    const double samples = double(kSide) * kSide;
    double checksum = 0;
    PerlinNoise ours(3);
    std::vector<float> xs(kSide), row(kSide);
    for (int i = 0; i < kSide; ++i) xs[static_cast<std::size_t>(i)] = coordinate(i);

    noise::module::Perlin peer;
    peer.SetNoiseQuality(noise::QUALITY_BEST);
    peer.SetOctaveCount(kOctaves);
    peer.SetFrequency(1.0 / kFrequency);
    peer.SetLacunarity(2.0);
    peer.SetPersistence(0.5);
    peer.SetSeed(3);

    double peerTime = best(
        [&] {
            double sum = 0;
            for (int j = 0; j < kSide; ++j)
                for (int i = 0; i < kSide; ++i) sum += peer.GetValue(coordinate(i), coordinate(j), 0.0);
            return sum;
        },
        checksum);
    auto rows = [&](NoisePath path) {
        return best(
            [&, path] {
                double sum = 0;
                for (int j = 0; j < kSide; ++j) {
                    ours.FractalNoise2DRow(xs.data(), kSide, coordinate(j), kOctaves, kFrequency, 1, row.data(), path);
                    sum += row[static_cast<std::size_t>(j)];
                }
                return sum;
            },
            checksum);
    };
    double scalar2D = best(
        [&] {
            double sum = 0;
            for (int j = 0; j < kSide; ++j)
                for (int i = 0; i < kSide; ++i) sum += ours.FractalNoise2D(coordinate(i), coordinate(j), kOctaves, kFrequency, 1);
            return sum;
        },
        checksum);
    const NoisePath fastest = PerlinNoise::fastestPath();
    double rows2D = rows(fastest);
    double rowsSse2 = PerlinNoise::supports(NoisePath::SSE2) ? rows(NoisePath::SSE2) : 0;
    double ours3D = best(
        [&] {
            double sum = 0;
            for (int j = 0; j < kSide; ++j)
                for (int i = 0; i < kSide; ++i)
                    sum += ours.FractalNoise3D(coordinate(i), coordinate(j), 0, kOctaves, kFrequency, 1);
            return sum;
        },
        checksum);

    auto rate = [&](double seconds) { return samples / seconds / 1e6; };
    std::printf("%d x %d samples, %d octaves, best of %d (checksum %.3f)\n", kSide, kSide, kOctaves, kRepeats, checksum);
    std::printf("    libnoise Perlin 3D best quality %8.2f M samples/s\n", rate(peerTime));
    std::printf("    ours 3D, one sample at a time   %8.2f M samples/s  %5.2fx libnoise\n", rate(ours3D), peerTime / ours3D);
    std::printf("    ours 2D, one sample at a time   %8.2f M samples/s  %5.2fx libnoise\n", rate(scalar2D), peerTime / scalar2D);
    if (rowsSse2 > 0)
        std::printf("    ours 2D rows, SSE2              %8.2f M samples/s  %5.2fx libnoise\n", rate(rowsSse2), peerTime / rowsSse2);
    std::printf("    ours 2D rows, %-6s            %8.2f M samples/s  %5.2fx libnoise\n", pathName(fastest), rate(rows2D),
                peerTime / rows2D);

    // A terrain as the world generator makes it: both layers, 3 octaves each.
    NoiseData mountain{11, 3, 1200, 0.6f}, ground{3, 3, 800, 0.05f};
    PerlinNoise mountainNoise(mountain.seed), groundNoise(ground.seed);
    const int size = TerrainGenerator::HeightMapSizeFor(3000);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<float> one, all;
    double oneTime = best(
        [&] {
            one = TerrainGenerator::FillHeights(size, 3000, mountainNoise, groundNoise, mountain, ground, 1);
            return double(one[0]);
        },
        checksum);
    double allTime = best(
        [&] {
            all = TerrainGenerator::FillHeights(size, 3000, mountainNoise, groundNoise, mountain, ground, cores);
            return double(all[0]);
        },
        checksum);
    bool same = one.size() == all.size() && std::memcmp(one.data(), all.data(), one.size() * sizeof(float)) == 0;
    std::printf("    FillHeights 3000 m (%d x %d, two layers): one core %.1f ms, %u cores %.1f ms (%.1fx), heights %s\n",
                size, size, oneTime * 1e3, cores, allTime * 1e3, oneTime / allTime, same ? "bit-identical" : "DIFFER");

    std::printf("goal: noise3d_vs_libnoise = %.2f (want >= 1.5)\n", peerTime / ours3D);
    std::printf("goal: noise2d_vs_libnoise = %.2f (want >= 4.0)\n", peerTime / rows2D);
    return same ? 0 : 1;
}
