#include "world/perlin_noise.h"

#include <bit>
#include <cstdint>
#include <random>
#include <utility>

#include "platform/scene/engine.h"
#include "world/noise_lattice.h"

namespace lintas {

using noise::lattice;
using noise::Lattice;

PerlinNoise::PerlinNoise(int seed) {
    std::mt19937 generator(static_cast<std::uint32_t>(seed));
    for (int i = 0; i < B; ++i) m_perm[static_cast<std::size_t>(i)] = i;
    // j runs over the whole table, not only 0..i: the shuffle the noise's values are fixed by.
    for (int i = B - 1; i > 0; --i) {
        int j = Random::range(generator, 0, B);
        std::swap(m_perm[static_cast<std::size_t>(i)], m_perm[static_cast<std::size_t>(j)]);
    }
    for (int i = 0; i < B; ++i) m_perm[static_cast<std::size_t>(B + i)] = m_perm[static_cast<std::size_t>(i)];
}

// ---------------------------------------------------------------- building blocks

float PerlinNoise::FADE(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float PerlinNoise::LERP(float t, float a, float b) { return a + t * (b - a); }

float PerlinNoise::GRAD1(int hash, float x) {
    int g = (hash & 7) + 1;
    if (hash & 8) g = -g;
    return static_cast<float>(g) * x;
}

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
constexpr int kGrad3V[16] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2};

}  // namespace

float PerlinNoise::GRAD3(int hash, float x, float y, float z) {
    const float c[3] = {x, y, z};
    int h = hash & 15;
    return signedBy(h, 0, c[kGrad3U[h]]) + signedBy(h, 1, c[kGrad3V[h]]);
}

// ---------------------------------------------------------------- samples

float PerlinNoise::Noise1D(float x) const {
    Lattice lx = lattice(x);
    const int* P = m_perm.data();
    return 0.188f * LERP(FADE(lx.f0), GRAD1(P[lx.i0], lx.f0), GRAD1(P[lx.i1], lx.f1));
}

float PerlinNoise::Noise2D(float x, float y) const {
    Lattice lx = lattice(x), ly = lattice(y);
    const int* P = m_perm.data();
    float t = FADE(ly.f0), s = FADE(lx.f0);
    int a0 = P[ly.i0], a1 = P[ly.i1];
    float e0 = LERP(t, GRAD2(P[lx.i0 + a0], lx.f0, ly.f0), GRAD2(P[lx.i0 + a1], lx.f0, ly.f1));
    float e1 = LERP(t, GRAD2(P[lx.i1 + a0], lx.f1, ly.f0), GRAD2(P[lx.i1 + a1], lx.f1, ly.f1));
    return 0.507f * LERP(s, e0, e1);
}

float PerlinNoise::Noise3D(float x, float y, float z) const {
    Lattice lx = lattice(x), ly = lattice(y), lz = lattice(z);
    const int* P = m_perm.data();
    float r = FADE(lz.f0), t = FADE(ly.f0), s = FADE(lx.f0);
    const int ix[2] = {lx.i0, lx.i1}, iy[2] = {ly.i0, ly.i1}, iz[2] = {lz.i0, lz.i1};
    const float fx[2] = {lx.f0, lx.f1}, fy[2] = {ly.f0, ly.f1}, fz[2] = {lz.f0, lz.f1};
    float n[2];
    for (int a = 0; a < 2; ++a) {
        float m[2];
        for (int b = 0; b < 2; ++b) {
            int h0 = P[ix[a] + P[iy[b] + P[iz[0]]]];
            int h1 = P[ix[a] + P[iy[b] + P[iz[1]]]];
            m[b] = LERP(r, GRAD3(h0, fx[a], fy[b], fz[0]), GRAD3(h1, fx[a], fy[b], fz[1]));
        }
        n[a] = LERP(t, m[0], m[1]);
    }
    return 0.936f * LERP(s, n[0], n[1]);
}

// ---------------------------------------------------------------- fractal sums

float PerlinNoise::FractalNoise1D(float x, int octNum, float frq, float amp) const {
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
    if (!supports(path)) path = fastestPath();
    int done = 0;
#if defined(__x86_64__)
    if (path == NoisePath::AVX2) {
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
