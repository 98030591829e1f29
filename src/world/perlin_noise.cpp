/*
 * Computes gradient noise in one, two and three dimensions, sums it over octaves, and fills whole
 * rows of the 2D sum. The constructor shuffles a permutation from the seed, and the sampling
 * methods only read it. A sample finds its lattice cell, hashes the corners through that table,
 * and blends the corner gradients with faded offsets. The row method hands full blocks to a vector
 * kernel when one is chosen and finishes with the scalar sum, so the kernels and FractalNoise2D
 * must agree to leave no seam in a row.
 */
#include "world/perlin_noise.h"

#include <bit>
#include <cstdint>
#include <random>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/scene/engine.h"
#include "world/noise_lattice.h"

namespace lintas {

using noise::lattice;
using noise::Lattice;

PerlinNoise::PerlinNoise(int seed) {
    // The generator is local, so the seed alone fixes the table; changing the number or order of
    // the draws changes the noise for a given seed.
    std::mt19937 generator(static_cast<std::uint32_t>(seed));
    for (int i = 0; i < B; ++i) m_perm[static_cast<std::size_t>(i)] = i;
    // j runs over the whole table, not only 0..i: the shuffle the noise's values are fixed by.
    for (int i = B - 1; i > 0; --i) {
        int j = Random::range(generator, 0, B);
        std::swap(m_perm[static_cast<std::size_t>(i)], m_perm[static_cast<std::size_t>(j)]);
    }
    // The second copy saves a mask: a corner index plus a table entry, at most 255 + 255 = 510,
    // still falls inside the table.
    for (int i = 0; i < B; ++i) m_perm[static_cast<std::size_t>(B + i)] = m_perm[static_cast<std::size_t>(i)];
}

// ---------------------------------------------------------------- building blocks

float PerlinNoise::FADE(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Noise3D's SSE2 code spells out this same a + t * (b - a); another form could round differently.
float PerlinNoise::LERP(float t, float a, float b) { return a + t * (b - a); }

// The low three bits give a slope of 1 to 8 and the next bit its sign: hash 13 has 5 + 1 = 6 and
// bit 3 set, so the result is -6x.
float PerlinNoise::GRAD1(int hash, float x) {
    int g = (hash & 7) + 1;
    if (hash & 8) g = -g;
    return static_cast<float>(g) * x;
}

// Bit 2 chooses which axis is doubled, bits 0 and 1 the signs: hash 5 takes u = y and v = x,
// giving 2x - y.
float PerlinNoise::GRAD2(int hash, float x, float y) {
    float u = (hash & 4) == 0 ? x : y;
    float v = (hash & 4) == 0 ? y : x;
    return ((hash & 1) ? -u : u) + ((hash & 2) ? -(2.0f * v) : 2.0f * v);
}

namespace {

// Flips the sign of v when `bit` of h is set: exactly -v, without a branch the hash would mispredict.
inline float signedBy(int h, int bit, float v) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) ^ (static_cast<std::uint32_t>((h >> bit) & 1) << 31));
}

// Which of x, y, z (0, 1, 2) GRAD3 takes as u and as v for each hash's low four bits.
constexpr int kGrad3U[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
// In words, v is y below 4, x at 12 and 14, and z elsewhere. The masks in the SSE2 Noise3D repeat
// this choice, so change both together.
constexpr int kGrad3V[16] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2};

inline float grad3(int hash, float x, float y, float z) {
    const float c[3] = {x, y, z};
    int h = hash & 15;
    return signedBy(h, 0, c[kGrad3U[h]]) + signedBy(h, 1, c[kGrad3V[h]]);
}

}  // namespace

float PerlinNoise::GRAD3(int hash, float x, float y, float z) { return grad3(hash, x, y, z); }

// ---------------------------------------------------------------- samples

float PerlinNoise::Noise1D(float x) const {
    // For x = -0.25 the cell is -1, stored as 255, with f0 = 0.75, f1 = -0.25 and the next corner
    // 0. A whole x has f0 = 0 and samples to 0.
    Lattice lx = lattice(x);
    const int* P = m_perm.data();
    return 0.188f * LERP(FADE(lx.f0), GRAD1(P[lx.i0], lx.f0), GRAD1(P[lx.i1], lx.f1));
}

float PerlinNoise::Noise2D(float x, float y) const {
    Lattice lx = lattice(x), ly = lattice(y);
    const int* P = m_perm.data();
    float t = FADE(ly.f0), s = FADE(lx.f0);
    // y is hashed first and its entry added to the x index, so both columns share a0 and a1.
    int a0 = P[ly.i0], a1 = P[ly.i1];
    float e0 = LERP(t, GRAD2(P[lx.i0 + a0], lx.f0, ly.f0), GRAD2(P[lx.i0 + a1], lx.f0, ly.f1));
    float e1 = LERP(t, GRAD2(P[lx.i1 + a0], lx.f1, ly.f0), GRAD2(P[lx.i1 + a1], lx.f1, ly.f1));
    return 0.507f * LERP(s, e0, e1);
}

#if defined(__x86_64__)

// The eight corners' gradients four at a time, in SSE2 (every x86-64 processor has it). Each lane
// does GRAD3's arithmetic and the lerps pair lanes in the scalar order, so the values are the same.
float PerlinNoise::Noise3D(float x, float y, float z) const {
    Lattice lx = lattice(x), ly = lattice(y), lz = lattice(z);
    const int* P = m_perm.data();
    float r = FADE(lz.f0), t = FADE(ly.f0), s = FADE(lx.f0);
    // H(a, b, c) = P[ix_a + P[iy_b + P[iz_c]]]; lanes run over (b, c) = (0,0) (0,1) (1,0) (1,1).
    const int z0 = P[lz.i0], z1 = P[lz.i1];
    const int yz[4] = {P[ly.i0 + z0], P[ly.i0 + z1], P[ly.i1 + z0], P[ly.i1 + z1]};
    // These lanes must follow the order of yz: b changes every two lanes, c every lane.
    const __m128 fy = _mm_setr_ps(ly.f0, ly.f0, ly.f1, ly.f1), fz = _mm_setr_ps(lz.f0, lz.f1, lz.f0, lz.f1);
    auto corners = [&](int ix, float fxa) {
        __m128i h = _mm_setr_epi32(P[ix + yz[0]], P[ix + yz[1]], P[ix + yz[2]], P[ix + yz[3]]);
        __m128 fx = _mm_set1_ps(fxa);
        __m128 takeY = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(h, _mm_set1_epi32(8)), _mm_set1_epi32(8)));
        __m128 u = _mm_or_ps(_mm_and_ps(takeY, fy), _mm_andnot_ps(takeY, fx));
        __m128i low = _mm_and_si128(h, _mm_set1_epi32(15));
        __m128 vIsY = _mm_castsi128_ps(_mm_cmplt_epi32(low, _mm_set1_epi32(4)));
        __m128 vIsX = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(h, _mm_set1_epi32(13)), _mm_set1_epi32(12)));
        __m128 v = _mm_or_ps(_mm_or_ps(_mm_and_ps(vIsY, fy), _mm_and_ps(vIsX, fx)), _mm_andnot_ps(_mm_or_ps(vIsY, vIsX), fz));
        __m128 su = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(1)), 31));
        // Bit 1 moved up by 30 lands on the float's sign bit, as bit 0 does with 31.
        __m128 sv = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(2)), 30));
        return _mm_add_ps(_mm_xor_ps(u, su), _mm_xor_ps(v, sv));
    };
    __m128 g0 = corners(lx.i0, lx.f0), g1 = corners(lx.i1, lx.f1);
    // m(a, b) = LERP(r, g(a, b, 0), g(a, b, 1)) for (a, b) = (0,0) (0,1) (1,0) (1,1).
    __m128 c0 = _mm_shuffle_ps(g0, g1, _MM_SHUFFLE(2, 0, 2, 0)), c1 = _mm_shuffle_ps(g0, g1, _MM_SHUFFLE(3, 1, 3, 1));
    // c0 holds the four corners at the lower z, c1 those at the upper, so one lerp blends all four
    // pairs along z.
    __m128 m = _mm_add_ps(c0, _mm_mul_ps(_mm_set1_ps(r), _mm_sub_ps(c1, c0)));
    alignas(16) float mm[4];
    _mm_store_ps(mm, m);
    float n0 = LERP(t, mm[0], mm[1]), n1 = LERP(t, mm[2], mm[3]);
    return 0.936f * LERP(s, n0, n1);
}

#else

// Blends along z, then y, then x, the same order as the SSE2 version.
float PerlinNoise::Noise3D(float x, float y, float z) const {
    Lattice lx = lattice(x), ly = lattice(y), lz = lattice(z);
    const int* P = m_perm.data();
    float r = FADE(lz.f0), t = FADE(ly.f0), s = FADE(lx.f0);
    // H(a, b, c) = P[ix_a + P[iy_b + P[iz_c]]], from the inside out.
    const int z0 = P[lz.i0], z1 = P[lz.i1];
    const int y00 = P[ly.i0 + z0], y01 = P[ly.i0 + z1], y10 = P[ly.i1 + z0], y11 = P[ly.i1 + z1];
    auto m = [&](int ix, float fx, int yz0, int yz1, float fy) {
        return LERP(r, grad3(P[ix + yz0], fx, fy, lz.f0), grad3(P[ix + yz1], fx, fy, lz.f1));
    };
    float n0 = LERP(t, m(lx.i0, lx.f0, y00, y01, ly.f0), m(lx.i0, lx.f0, y10, y11, ly.f1));
    float n1 = LERP(t, m(lx.i1, lx.f1, y00, y01, ly.f0), m(lx.i1, lx.f1, y10, y11, ly.f1));
    return 0.936f * LERP(s, n0, n1);
}

#endif

// ---------------------------------------------------------------- fractal sums

float PerlinNoise::FractalNoise1D(float x, int octNum, float frq, float amp) const {
    // frq is a wavelength and must not be 0. With frq 100 and amp 8, three octaves have
    // wavelengths 100, 50, 25 and amplitudes 8, 4, 2; an octNum of 0 gives 0.
    float sum = 0, gain = 1;
    for (int k = 0; k < octNum; ++k) {
        sum += Noise1D(x * gain / frq) * amp / gain;
        gain *= 2.0f;
    }
    return sum;
}

float PerlinNoise::FractalNoise2D(float x, float y, int octNum, float frq, float amp) const {
    float sum = 0, gain = 1;
    for (int k = 0; k < octNum; ++k) {
        sum += Noise2D(x * gain / frq, y * gain / frq) * amp / gain;
        gain *= 2.0f;
    }
    return sum;
}

float PerlinNoise::FractalNoise3D(float x, float y, float z, int octNum, float frq, float amp) const {
    float sum = 0, gain = 1;
    for (int k = 0; k < octNum; ++k) {
        sum += Noise3D(x * gain / frq, y * gain / frq, z * gain / frq) * amp / gain;
        gain *= 2.0f;
    }
    return sum;
}

// ---------------------------------------------------------------- rows

bool PerlinNoise::supports(NoisePath path) {
    switch (path) {
    case NoisePath::Scalar: return true;
#if defined(__x86_64__)
    case NoisePath::SSE2: return true;
    case NoisePath::AVX2: return noise::cpuHasAvx2();
#else
    default: return false;
#endif
    }
    return false;
}

NoisePath PerlinNoise::fastestPath() {
    // Tested once, on the first call; later calls reuse the answer.
    static const NoisePath best = supports(NoisePath::AVX2)   ? NoisePath::AVX2
                                  : supports(NoisePath::SSE2) ? NoisePath::SSE2
                                                              : NoisePath::Scalar;
    return best;
}

void PerlinNoise::FractalNoise2DRow(const float* xs, int count, float y, int octNum, float frq, float amp, float* out) const {
    FractalNoise2DRow(xs, count, y, octNum, frq, amp, out, fastestPath());
}

void PerlinNoise::FractalNoise2DRow(const float* xs, int count, float y, int octNum, float frq, float amp, float* out,
                                    NoisePath path) const {
    // An unsupported path would run instructions the processor lacks, so it is replaced.
    if (!supports(path)) path = fastestPath();
    int done = 0;
#if defined(__x86_64__)
    if (path == NoisePath::AVX2) {
        // The kernel gets whole groups of eight: a count of 21 gives done = 16, and the loop at
        // the end computes the other five.
        done = count / 8 * 8;
        noise::fractalRow2DAvx2(m_perm.data(), xs, done, y, octNum, frq, amp, out);
    } else if (path == NoisePath::SSE2) {
        done = count / 4 * 4;
        noise::fractalRow2DSse2(m_perm.data(), xs, done, y, octNum, frq, amp, out);
    }
#endif
    for (int i = done; i < count; ++i) out[i] = FractalNoise2D(xs[i], y, octNum, frq, amp);
}

}  // namespace lintas
