// Gradient noise speed against libnoise's Perlin module (best quality: the same fifth-order fade),
// both summing 3 octaves that double the frequency and halve the weight, over the 1025 × 1025 grid a
// 3000 m terrain samples (2 m apart). Our 2D rows, our 2D one sample at a time, and our 3D on a
// 1025 × 1025 × 1 slab each meet libnoise on the same grid, in one run; each figure is the best of
// several repeats, so a busy machine costs less. Then FillHeights of a 3000 m terrain with both
// layers, and its texture weights, each on one core and spread over all of them, agreeing bit for bit.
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
constexpr int kRepeats = 7;

float coordinate(int i) { return static_cast<float>(2 * (kSide - 1 + i)); }

double seconds(const std::function<double()>& run, double& checksum) {
    auto t = Clock::now();
    checksum += run();
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Best seconds of `kRepeats` runs of `run`, which returns a checksum kept so nothing is optimised away.
double best(const std::function<double()>& run, double& checksum) {
    double fastest = 1e30;
    for (int r = 0; r < kRepeats; ++r) fastest = std::min(fastest, seconds(run, checksum));
    return fastest;
}

struct Contestant {
    const char* name;
    std::function<double()> run;
    double best = 1e30;
};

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

    auto rows = [&](NoisePath path) {
        return [&, path] {
            double sum = 0;
            for (int j = 0; j < kSide; ++j) {
                ours.FractalNoise2DRow(xs.data(), kSide, coordinate(j), kOctaves, kFrequency, 1, row.data(), path);
                sum += row[static_cast<std::size_t>(j)];
            }
            return sum;
        };
    };
    const NoisePath fastest = PerlinNoise::fastestPath();
    std::vector<Contestant> field = {
        {"libnoise Perlin 3D best quality",
         [&] {
             double sum = 0;
             for (int j = 0; j < kSide; ++j)
                 for (int i = 0; i < kSide; ++i) sum += peer.GetValue(coordinate(i), coordinate(j), 0.0);
             return sum;
         }},
        {"ours 3D, one sample at a time",
         [&] {
             double sum = 0;
             for (int j = 0; j < kSide; ++j)
                 for (int i = 0; i < kSide; ++i) sum += ours.FractalNoise3D(coordinate(i), coordinate(j), 0, kOctaves, kFrequency, 1);
             return sum;
         }},
        {"ours 2D, one sample at a time",
         [&] {
             double sum = 0;
             for (int j = 0; j < kSide; ++j)
                 for (int i = 0; i < kSide; ++i) sum += ours.FractalNoise2D(coordinate(i), coordinate(j), kOctaves, kFrequency, 1);
             return sum;
         }},
        {"ours 2D rows, SSE2", rows(NoisePath::SSE2)},
        {fastest == NoisePath::AVX2 ? "ours 2D rows, AVX2" : "ours 2D rows, fastest path", rows(fastest)},
    };
    // Round after round, each in turn, so a load that comes and goes meets them all alike.
    for (int r = 0; r < kRepeats; ++r)
        for (Contestant& c : field) c.best = std::min(c.best, seconds(c.run, checksum));
    const double peerTime = field[0].best, ours3D = field[1].best, rows2D = field[4].best;

    auto rate = [&](double s) { return samples / s / 1e6; };
    std::printf("%d x %d samples, %d octaves, best of %d rounds (checksum %.3f), 2D rows on the %s path\n", kSide, kSide,
                kOctaves, kRepeats, checksum, pathName(fastest));
    for (const Contestant& c : field)
        std::printf("    %-32s %8.2f M samples/s  %5.2fx libnoise\n", c.name, rate(c.best), peerTime / c.best);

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

    // Its texture weights, painted as the generator does at 1024 x 1024 cells of four layers.
    HeightGrid grid{size, Vec3(3000, TerrainGenerator::kTerrainHeight, 3000), one.data()};
    const int cells = TerrainGenerator::kAlphaMapResolution;
    std::vector<float> weightsOne, weightsAll;
    double paintOne = best([&] { weightsOne = TerrainGenerator::FillAlphaMaps(grid, cells, 4, 1); return double(weightsOne[1]); }, checksum);
    double paintAll = best([&] { weightsAll = TerrainGenerator::FillAlphaMaps(grid, cells, 4, cores); return double(weightsAll[1]); }, checksum);
    bool sameWeights = weightsOne == weightsAll;
    same = same && sameWeights;
    std::printf("    FillAlphaMaps 3000 m (%d x %d cells, four layers): one core %.1f ms, %u cores %.1f ms (%.1fx), weights %s\n",
                cells, cells, paintOne * 1e3, cores, paintAll * 1e3, paintOne / paintAll, sameWeights ? "identical" : "DIFFER");

    std::printf("goal: noise3d_vs_libnoise = %.2f (want >= 1.5)\n", peerTime / ours3D);
    std::printf("goal: noise2d_vs_libnoise = %.2f (want >= 4.0)\n", peerTime / rows2D);
    return same ? 0 : 1;
}
