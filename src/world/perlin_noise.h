#pragma once
// Seeded gradient noise in one, two and three dimensions, and fractal sums of its octaves.
//
// The permutation is shuffled with a generator of the engine's kind seeded with the noise's seed
// (its own one, so building noise leaves the game's random sequence alone). All arithmetic is single
// precision in one fixed order, and the world library is built without fused multiply-adds, so the
// row paths give exactly the values of the one-sample calls, bit for bit, on every processor.

#include <array>

namespace lintas {

// How a row of samples is computed; each gives the same values.
enum class NoisePath { Scalar, SSE2, AVX2 };

class PerlinNoise {
public:
    static constexpr int B = 256;  // permutation size: the noise repeats every B units along each axis

    explicit PerlinNoise(int seed);

    // --- Samples, about -1..1; 0 on every integer lattice point ---
    float Noise1D(float x) const;
    float Noise2D(float x, float y) const;
    float Noise3D(float x, float y, float z) const;

    // --- Fractal sums: octave k samples at 2^k / frq and weighs amp / 2^k; octNum <= 0 gives 0 ---
    float FractalNoise1D(float x, int octNum, float frq, float amp) const;
    float FractalNoise2D(float x, float y, int octNum, float frq, float amp) const;
    float FractalNoise3D(float x, float y, float z, int octNum, float frq, float amp) const;

    // out[i] = FractalNoise2D(xs[i], y, ...) for i < count, on the fastest path this processor has.
    void FractalNoise2DRow(const float* xs, int count, float y, int octNum, float frq, float amp, float* out) const;
    // The same on a chosen path; one the processor lacks falls back to the fastest it has.
    void FractalNoise2DRow(const float* xs, int count, float y, int octNum, float frq, float amp, float* out,
                           NoisePath path) const;
    static NoisePath fastestPath();
    static bool supports(NoisePath path);

    // --- Building blocks ---
    static float FADE(float t);                // t³(t(6t − 15) + 10)
    static float LERP(float t, float a, float b);
    static float GRAD1(int hash, float x);
    static float GRAD2(int hash, float x, float y);
    static float GRAD3(int hash, float x, float y, float z);

    const std::array<int, 2 * B>& permutation() const { return m_perm; }

private:
    std::array<int, 2 * B> m_perm;  // a permutation of 0..B-1, then the same again so no index wraps
};

}  // namespace lintas
