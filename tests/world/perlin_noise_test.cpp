// Gradient noise: zero on the lattice, the 256-unit period, seeding, the gradient sets, the octave
// rule, and the row paths giving the one-sample values bit for bit.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "world/perlin_noise.h"

namespace lintas {
namespace {

// On a lattice point the offset inside the cell is 0, so the fade is 0 too and the blend returns
// the first corner, whose gradient is multiplied by that zero offset. EXPECT_EQ on floats also
// accepts -0, which a negative gradient can give here.
TEST(PerlinNoiseTest, EveryLatticePointGivesZeroInEveryDimension) {
    const float points[] = {0, 1, -1, 7, -13, 255, 256, -256, 1000, -4097};
    for (int seed : {0, 3, 12345}) {
        PerlinNoise noise(seed);
        for (float x : points) {
            EXPECT_EQ(noise.Noise1D(x), 0.0f) << x;
            for (float y : points) {
                EXPECT_EQ(noise.Noise2D(x, y), 0.0f) << x << ", " << y;
                // The third coordinate comes from the low three bits of x, which keeps the index
                // in 0 to 7 even for negative x: -13 & 7 is 3, so z is 7.
                EXPECT_EQ(noise.Noise3D(x, y, points[(static_cast<int>(x) & 7)]), 0.0f) << x << ", " << y;
            }
        }
    }
}

// Cells are masked with 255, so -0.5 (cell -1, offset 0.5) and 255.5 (cell 255, offset 0.5) hash
// alike. Likewise -252.5 lies in cell -253, which masks to 3, the cell of 3.5.
TEST(PerlinNoiseTest, CellMinusOneHashesLikeCell255SoTheNoiseRepeatsEvery256Units) {
    PerlinNoise noise(3);
    // Pairs 256 apart whose offsets inside the cell are exactly the same floats.
    const float pairs[][2] = {{-0.5f, 255.5f}, {-0.25f, 255.75f}, {-1.75f, 254.25f}, {0.125f, 256.125f}, {3.5f, -252.5f}};
    for (auto [a, b] : pairs) {
        EXPECT_EQ(noise.Noise1D(a), noise.Noise1D(b)) << a;
        EXPECT_EQ(noise.Noise2D(a, 0.375f), noise.Noise2D(b, 0.375f)) << a;
        EXPECT_EQ(noise.Noise2D(0.375f, a), noise.Noise2D(0.375f, b)) << a;
        EXPECT_EQ(noise.Noise3D(a, 0.375f, 0.625f), noise.Noise3D(b, 0.375f, 0.625f)) << a;
        EXPECT_EQ(noise.Noise3D(0.625f, 0.375f, a), noise.Noise3D(0.625f, 0.375f, b)) << a;
    }
    // Noise that was zero everywhere would pass all the comparisons above; this rules it out.
    EXPECT_NE(noise.Noise2D(-0.5f, 0.375f), 0.0f);
}

TEST(PerlinNoiseTest, TheSameSeedGivesTheSameNoiseAndAnotherSeedOtherNoise) {
    PerlinNoise a(3), b(3), c(4);
    const auto& perm = a.permutation();
    std::vector<bool> seen(256);
    for (int i = 0; i < 256; ++i) {
        // The range checks are ASSERTs because the value indexes seen right after.
        ASSERT_GE(perm[i], 0);
        ASSERT_LT(perm[i], 256);
        seen[static_cast<std::size_t>(perm[i])] = true;
        // The second half of the table repeats the first, so a nested lookup such as P[x + P[y]],
        // whose index can reach 255 + 255 = 510, needs no further mask.
        EXPECT_EQ(perm[i + 256], perm[i]);
    }
    // With 256 entries, all in 0 to 255, a full set of marks means that no value is missing or
    // doubled.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256) << "not a permutation";
    EXPECT_EQ(a.permutation(), b.permutation());
    EXPECT_NE(a.permutation(), c.permutation());
    // Not every sample can differ: for i = 0 the point is (-31, 5), a lattice point, where both
    // seeds give zero. Hence a threshold below 200.
    int differ = 0;
    for (int i = 0; i < 200; ++i) {
        float x = 0.37f * static_cast<float>(i) - 31.0f, y = 0.61f * static_cast<float>(i) + 5.0f;
        EXPECT_EQ(a.FractalNoise2D(x, y, 3, 7.0f, 1.0f), b.FractalNoise2D(x, y, 3, 7.0f, 1.0f));
        EXPECT_EQ(a.Noise3D(x, y, 0.5f), b.Noise3D(x, y, 0.5f));
        differ += a.Noise2D(x, y) != c.Noise2D(x, y);
    }
    EXPECT_GT(differ, 150);
}

TEST(PerlinNoiseTest, GradientSets) {
    // At (1, 10, 100) each hash's gradient reads off which coordinates it takes and their signs.
    const float grad2[8] = {21, 19, -19, -21, 12, -8, 8, -12};
    for (int h = 0; h < 16; ++h) EXPECT_EQ(PerlinNoise::GRAD2(h, 1, 10), grad2[h & 7]) << h;
    // Hashes 0 to 11 cover the twelve sign and axis pairs. The last four repeat some: 12 is y + x
    // = 11, 13 is z - y = 90, 14 is y - x = 9 and 15 is -y - z = -110. The loop runs to 31 to show
    // that higher bits are ignored.
    const float grad3[16] = {11, 9, -9, -11, 101, 99, -99, -101, 110, 90, -90, -110, 11, 90, 9, -110};
    for (int h = 0; h < 32; ++h) EXPECT_EQ(PerlinNoise::GRAD3(h, 1, 10, 100), grad3[h & 15]) << h;
    // The low three bits give a slope of 1 to 8 and bit 8 its sign: hash 11 at 0.5 is -(3 + 1) *
    // 0.5 = -2.
    for (int h = 0; h < 16; ++h) EXPECT_EQ(PerlinNoise::GRAD1(h, 0.5f), (h & 8 ? -0.5f : 0.5f) * float((h & 7) + 1)) << h;
    EXPECT_EQ(PerlinNoise::FADE(0), 0.0f);
    EXPECT_EQ(PerlinNoise::FADE(1), 1.0f);
    EXPECT_EQ(PerlinNoise::FADE(0.5f), 0.5f);
    // The blend factor is the first argument: 2 + 0.25 * (6 - 2) = 3.
    EXPECT_EQ(PerlinNoise::LERP(0.25f, 2, 6), 3.0f);
}

// The sums are compared exactly, which works because the gain is a power of two: multiplying or
// dividing by it adds no rounding here, wherever in the product it is applied. Octave 3 samples x
// at 123.4 * 8 / 50 = 19.744 with weight 3 / 8.
TEST(PerlinNoiseTest, OctavesDoubleTheFrequencyAndHalveTheWeight) {
    PerlinNoise noise(9);
    const float x = 123.4f, y = -56.7f, z = 8.9f, frq = 50, amp = 3;
    // With zero or negative octaves there is nothing to sum, and the result is plain zero.
    EXPECT_EQ(noise.FractalNoise2D(x, y, 0, frq, amp), 0.0f);
    EXPECT_EQ(noise.FractalNoise2D(x, y, -2, frq, amp), 0.0f);
    float sum2 = 0, sum3 = 0, sum1 = 0;
    for (int k = 0; k < 4; ++k) {
        float gain = std::ldexp(1.0f, k);
        sum1 += noise.Noise1D(x * gain / frq) * amp / gain;
        sum2 += noise.Noise2D(x * gain / frq, y * gain / frq) * amp / gain;
        sum3 += noise.Noise3D(x * gain / frq, y * gain / frq, z * gain / frq) * amp / gain;
    }
    EXPECT_EQ(noise.FractalNoise1D(x, 4, frq, amp), sum1);
    EXPECT_EQ(noise.FractalNoise2D(x, y, 4, frq, amp), sum2);
    EXPECT_EQ(noise.FractalNoise3D(x, y, z, 4, frq, amp), sum3);
    EXPECT_NE(sum2, 0.0f);
}

TEST(PerlinNoiseTest, ValuesStayWithinTheirScale) {
    PerlinNoise noise(5);
    std::mt19937 g(11);
    // The range is 1200 units wide, so it covers the 256-unit period more than four times and
    // takes in negative cells.
    std::uniform_real_distribution<float> d(-600, 600);
    float most = 0;
    for (int i = 0; i < 20000; ++i) {
        float x = d(g), y = d(g), z = d(g);
        for (float v : {noise.Noise1D(x), noise.Noise2D(x, y), noise.Noise3D(x, y, z)}) {
            ASSERT_LE(std::abs(v), 1.0f) << x << ", " << y << ", " << z;
            most = std::max(most, std::abs(v));
        }
    }
    // The upper bound alone would also pass for noise scaled far too small, so some sample has to
    // get past one half.
    EXPECT_GT(most, 0.5f);
}

// The noise written out plainly, branch by branch, to hold the fast forms to the same values.
struct PlainNoise {
    // A reference to the table of the noise under test, so that object must outlive this one.
    const std::array<int, 512>& P;

    // The order of the operations in these formulas is part of the contract: regrouping them can
    // change the last bit, and the tests compare bits.
    static float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
    static float lerp(float t, float a, float b) { return a + t * (b - a); }
    static float grad1(int h, float x) { return static_cast<float>((h & 8) ? -((h & 7) + 1) : (h & 7) + 1) * x; }
    static float grad2(int h, float x, float y) {
        float u = (h & 4) == 0 ? x : y, v = (h & 4) == 0 ? y : x;
        return ((h & 1) ? -u : u) + ((h & 2) ? -2.0f * v : 2.0f * v);
    }
    static float grad3(int h, float x, float y, float z) {
        float u = (h & 8) == 0 ? x : y;
        // The mask 13 drops bit 2, so the test holds for hashes 12 and 14, which pair y with x; 13
        // and 15 fall through to z.
        float v = (h & 15) < 4 ? y : (h & 13) == 12 ? x : z;
        return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
    }
    struct Axis {
        int i0, i1;
        float f0, f1;
    };
    // Splits a coordinate into its two masked lattice indices and the offsets from both. For -0.5
    // the floor is -1, giving i0 = 255, i1 = 0, f0 = 0.5 and f1 = -0.5. The floor must fit an int.
    static Axis axis(float c) {
        // A bare cast would truncate towards zero and put -0.5 in cell 0 with a negative offset.
        int i = static_cast<int>(std::floor(c));
        float f0 = c - static_cast<float>(i);
        return {i & 255, (i + 1) & 255, f0, f0 - 1};
    }
    float noise1(float x) const {
        Axis a = axis(x);
        return 0.188f * lerp(fade(a.f0), grad1(P[a.i0], a.f0), grad1(P[a.i1], a.f1));
    }
    // Blends along y first, once on the left edge of the cell and once on the right, then across
    // x. In exact arithmetic the order would not matter, but in floats it can change the last bit.
    float noise2(float x, float y) const {
        Axis ax = axis(x), ay = axis(y);
        float t = fade(ay.f0), s = fade(ax.f0);
        float e0 = lerp(t, grad2(P[ax.i0 + P[ay.i0]], ax.f0, ay.f0), grad2(P[ax.i0 + P[ay.i1]], ax.f0, ay.f1));
        float e1 = lerp(t, grad2(P[ax.i1 + P[ay.i0]], ax.f1, ay.f0), grad2(P[ax.i1 + P[ay.i1]], ax.f1, ay.f1));
        return 0.507f * lerp(s, e0, e1);
    }
    float noise3(float x, float y, float z) const {
        Axis ax = axis(x), ay = axis(y), az = axis(z);
        float r = fade(az.f0), t = fade(ay.f0), s = fade(ax.f0);
        // The hash is nested from the last coordinate outwards. Each lookup returns at most 255
        // and each index is at most 255, so the sums stay inside the 512 entries.
        auto H = [&](int a, int b, int c) { return P[a + P[b + P[c]]]; };
        // Blends the two z corners above one (x, y) corner. The four results are then blended
        // along y and last along x.
        auto m = [&](int ix, float fx, int iy, float fy) {
            return lerp(r, grad3(H(ix, iy, az.i0), fx, fy, az.f0), grad3(H(ix, iy, az.i1), fx, fy, az.f1));
        };
        float n0 = lerp(t, m(ax.i0, ax.f0, ay.i0, ay.f0), m(ax.i0, ax.f0, ay.i1, ay.f1));
        float n1 = lerp(t, m(ax.i1, ax.f1, ay.i0, ay.f0), m(ax.i1, ax.f1, ay.i1, ay.f1));
        return 0.936f * lerp(s, n0, n1);
    }
};

// Comparing bit patterns tells -0 from 0, which a float comparison treats as equal.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(PerlinNoiseTest, SamplesEqualThePlainFormulasBitForBit) {
    std::mt19937 g(7);
    std::uniform_real_distribution<float> wide(-3000, 3000), cell(-2, 2);
    for (int seed : {3, 77}) {
        PerlinNoise noise(seed);
        PlainNoise plain{noise.permutation()};
        for (int i = 0; i < 20000; ++i) {
            // Even rounds stay within two units of the origin, where cells change sign; odd rounds
            // range over many periods. Every fifth z is exactly 0, which puts the sample on a
            // lattice plane.
            auto& d = i % 2 ? wide : cell;
            float x = d(g), y = d(g), z = i % 5 ? d(g) : 0.0f;
            ASSERT_EQ(bits(noise.Noise1D(x)), bits(plain.noise1(x))) << x;
            ASSERT_EQ(bits(noise.Noise2D(x, y)), bits(plain.noise2(x, y))) << x << ", " << y;
            ASSERT_EQ(bits(noise.Noise3D(x, y, z)), bits(plain.noise3(x, y, z))) << x << ", " << y << ", " << z;
        }
        for (int h = 0; h < 64; ++h) {
            float x = cell(g), y = cell(g), z = cell(g);
            EXPECT_EQ(bits(PerlinNoise::GRAD3(h, x, y, z)), bits(PlainNoise::grad3(h, x, y, z))) << h;
            EXPECT_EQ(bits(PerlinNoise::GRAD2(h, x, y)), bits(PlainNoise::grad2(h, x, y))) << h;
        }
    }
}

TEST(PerlinNoiseTest, RowPathsGiveTheScalarValuesBitForBit) {
    std::mt19937 g(2);
    std::uniform_real_distribution<float> wide(-5000, 5000);
    std::vector<float> xs;
    for (int i = 0; i < 200; ++i) xs.push_back(wide(g));
    // Lattice points, both zeros, cell borders, values no int holds, and the terrain's own spacing.
    for (float x : {0.0f, -0.0f, 1.0f, -1.0f, -0.5f, 255.5f, 2.0f * 1024, 6000.0f, -1e-30f, 1e-30f, 3e9f, -3e9f, 1e30f,
                    -1e30f, std::numeric_limits<float>::infinity(), 16777216.0f, -16777217.0f})
        xs.push_back(x);
    for (int i = 0; i < 40; ++i) xs.push_back(static_cast<float>(2 * (1024 + i)));
    // There are 200 + 17 + 40 = 257 values, so one is left over after whole groups of 4 or 8 and
    // the tail handling of a vector path is exercised. Keep the total off a multiple of 8 when
    // adding values.
    ASSERT_NE(xs.size() % 8, 0u);

    struct Case {
        float y, frq, amp;
        int octaves;
    };
    // The rows include a negative amplitude, no octaves at all, a y beyond the int range and a
    // zero divisor, for which a plain division gives infinities, or NaN at x = 0.
    const Case cases[] = {{0, 1200, 0.4f, 3}, {2048, 1200, 0.4f, 3}, {-37.25f, 9, 1, 6}, {5, 0.5f, -2, 1},
                          {17, 300, 1, 0},    {3e9f, 10, 1, 2},     {-1.5f, 0, 1, 2}};
    PerlinNoise noise(3);
    for (NoisePath path : {NoisePath::Scalar, NoisePath::SSE2, NoisePath::AVX2}) {
        // A path this machine cannot run is skipped, so which paths are covered depends on the
        // processor.
        if (!PerlinNoise::supports(path)) continue;
        for (const Case& c : cases) {
            // The 99 makes an element the row call did not write stand out, also in the case of no
            // octaves, where every result has to be zero.
            std::vector<float> out(xs.size(), 99.0f);
            noise.FractalNoise2DRow(xs.data(), static_cast<int>(xs.size()), c.y, c.octaves, c.frq, c.amp, out.data(), path);
            for (std::size_t i = 0; i < xs.size(); ++i) {
                float want = noise.FractalNoise2D(xs[i], c.y, c.octaves, c.frq, c.amp);
                // NaN results only need to be NaN on both sides; their sign and payload bits may
                // differ between the paths.
                if (std::isnan(want)) {
                    EXPECT_TRUE(std::isnan(out[i]));
                    continue;
                }
                ASSERT_EQ(bits(out[i]), bits(want)) << "path " << int(path) << " x " << xs[i] << " y " << c.y << " frq " << c.frq;
            }
        }
    }
}

}  // namespace
}  // namespace lintas
