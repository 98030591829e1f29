// Rows of 2D fractal noise, four or eight samples at a time. Along a row y is one value, so its
// cell, fade and the permutation entries it picks are worked out once an octave; each lane then does
// the one-sample arithmetic in the same order (sign flips are exact, as negation is), so the values
// equal the scalar ones bit for bit.
#if defined(__x86_64__)

#include <immintrin.h>

#include "world/noise_lattice.h"

namespace lintas::noise {

namespace {

// The parts of one octave that depend on y alone.
struct RowOctave {
    // The offsets of y from its two lattice lines, and t, the fade weight made from fy0, are
    // shared by all samples of the row.
    float gain, fy0, fy1, t;
    int a0, a1;  // permutation entries of the two y cells
};

// Scales y as y * gain / frq, multiplying before dividing just as the lanes do with x, so both
// axes round alike.
RowOctave rowOctave(const int* perm, float y, float gain, float frq) {
    Lattice ly = lattice(y * gain / frq);
    float f = ly.f0;
    // The permutation is read once for y here and again in the lanes at x index plus a0 or a1.
    // With both parts at most 255, the sum reaches 510 at most, inside the doubled table of 512.
    return {gain, ly.f0, ly.f1, f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f), perm[ly.i0], perm[ly.i1]};
}

// ---------------------------------------------------------------- SSE2, four lanes

inline __m128 select4(__m128 mask, __m128 ifSet, __m128 ifClear) {
    // SSE2 has no blend instruction, so the choice is made with bit masks; each mask lane must be
    // all ones or all zeros.
    return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, ifClear));
}

// Bit 2 of the hash swaps x and y, bit 0 negates u and bit 1 negates 2v. A hash of 5 swaps and
// negates u, giving -y + 2x.
inline __m128 grad2x4(__m128i h, __m128 x, __m128 y) {
    __m128 swap = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(h, _mm_set1_epi32(4)), _mm_set1_epi32(4)));
    __m128 u = select4(swap, y, x), v = select4(swap, x, y);
    __m128 su = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(1)), 31));
    // Bit 1 moves up 30 places to land on the float's sign bit, so the XOR negates the lane or
    // leaves it as it is.
    __m128 sv = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(h, _mm_set1_epi32(2)), 30));
    return _mm_add_ps(_mm_xor_ps(u, su), _mm_xor_ps(_mm_mul_ps(_mm_set1_ps(2.0f), v), sv));
}

// SSE2 has no gather, so the indices go through memory. _mm_set_epi32 takes the highest lane
// first, hence the falling order.
inline __m128i gather4(const int* perm, __m128i index) {
    alignas(16) int i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
    return _mm_set_epi32(perm[i[3]], perm[i[2]], perm[i[1]], perm[i[0]]);
}

inline __m128 fade4(__m128 t) {
    __m128 inner = _mm_add_ps(_mm_mul_ps(t, _mm_sub_ps(_mm_mul_ps(t, _mm_set1_ps(6.0f)), _mm_set1_ps(15.0f))),
                              _mm_set1_ps(10.0f));
    // Keep the grouping ((t * t) * t) * inner: it is the order rowOctave uses, and another
    // grouping may round differently.
    return _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(t, t), t), inner);
}

inline __m128 lerp4(__m128 t, __m128 a, __m128 b) { return _mm_add_ps(a, _mm_mul_ps(t, _mm_sub_ps(b, a))); }

// ---------------------------------------------------------------- AVX2, eight lanes

__attribute__((target("avx2"))) inline __m256 select8(__m256 mask, __m256 ifSet, __m256 ifClear) {
    // blendv takes the "clear" operand first and looks at the top bit of each mask lane.
    return _mm256_blendv_ps(ifClear, ifSet, mask);
}

__attribute__((target("avx2"))) inline __m256 grad2x8(__m256i h, __m256 x, __m256 y) {
    __m256 swap = _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(h, _mm256_set1_epi32(4)), _mm256_set1_epi32(4)));
    __m256 u = select8(swap, y, x), v = select8(swap, x, y);
    __m256 su = _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_and_si256(h, _mm256_set1_epi32(1)), 31));
    __m256 sv = _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_and_si256(h, _mm256_set1_epi32(2)), 30));
    return _mm256_add_ps(_mm256_xor_ps(u, su), _mm256_xor_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), v), sv));
}

__attribute__((target("avx2"))) inline __m256 fade8(__m256 t) {
    __m256 inner = _mm256_add_ps(
        _mm256_mul_ps(t, _mm256_sub_ps(_mm256_mul_ps(t, _mm256_set1_ps(6.0f)), _mm256_set1_ps(15.0f))), _mm256_set1_ps(10.0f));
    return _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(t, t), t), inner);
}

__attribute__((target("avx2"))) inline __m256 lerp8(__m256 t, __m256 a, __m256 b) {
    return _mm256_add_ps(a, _mm256_mul_ps(t, _mm256_sub_ps(b, a)));
}

}  // namespace

// Steps four samples at a time, so xs and out need room for count rounded up to a multiple of
// four: a count of 6 touches elements 0 to 7. Neither array has to be aligned.
void fractalRow2DSse2(const int* perm, const float* xs, int count, float y, int octNum, float frq, float amp, float* out) {
    // Octaves are added onto out, so it has to start at zero; with octNum of 0 or less these zeros
    // are the result.
    for (int i = 0; i < count; i += 4) _mm_storeu_ps(out + i, _mm_setzero_ps());
    float gain = 1;
    for (int k = 0; k < octNum; ++k, gain *= 2.0f) {
        RowOctave o = rowOctave(perm, y, gain, frq);
        const __m128 vgain = _mm_set1_ps(gain), vfrq = _mm_set1_ps(frq), vamp = _mm_set1_ps(amp);
        const __m128 fy0 = _mm_set1_ps(o.fy0), fy1 = _mm_set1_ps(o.fy1), t = _mm_set1_ps(o.t);
        const __m128i a0 = _mm_set1_epi32(o.a0), a1 = _mm_set1_epi32(o.a1), cellMask = _mm_set1_epi32(255);
        for (int i = 0; i < count; i += 4) {
            __m128 c = _mm_div_ps(_mm_mul_ps(_mm_loadu_ps(xs + i), vgain), vfrq);
            __m128i cell = _mm_cvttps_epi32(c);
            // Turns truncation into a floor: where the truncated value exceeds c, the compare
            // mask, read as an integer, is -1. For c = -1.25 the cell goes from -1 to -2 and f0 is
            // 0.75; for 1.25 it stays 1.
            cell = _mm_add_epi32(cell, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(cell), c)));
            __m128 f0 = _mm_sub_ps(c, _mm_cvtepi32_ps(cell)), f1 = _mm_sub_ps(f0, _mm_set1_ps(1.0f));
            __m128i i0 = _mm_and_si128(cell, cellMask);
            // Masking wraps negative cells as well: cell -2 gives i0 = 254 and i1 = 255, and cell
            // 255 gives i1 = 0.
            __m128i i1 = _mm_and_si128(_mm_add_epi32(cell, _mm_set1_epi32(1)), cellMask);
            // In the corner names the first digit is the x side and the second the y side; f1 and
            // fy1 are the offsets from the far side.
            __m128 g00 = grad2x4(gather4(perm, _mm_add_epi32(i0, a0)), f0, fy0);
            __m128 g01 = grad2x4(gather4(perm, _mm_add_epi32(i0, a1)), f0, fy1);
            __m128 g10 = grad2x4(gather4(perm, _mm_add_epi32(i1, a0)), f1, fy0);
            __m128 g11 = grad2x4(gather4(perm, _mm_add_epi32(i1, a1)), f1, fy1);
            // Blends along y first with the row's t, then along x with each lane's own fade.
            __m128 n = _mm_mul_ps(_mm_set1_ps(0.507f), lerp4(fade4(f0), lerp4(t, g00, g01), lerp4(t, g10, g11)));
            _mm_storeu_ps(out + i, _mm_add_ps(_mm_loadu_ps(out + i), _mm_div_ps(_mm_mul_ps(n, vamp), vgain)));
        }
    }
}

// Only the functions carrying this attribute are built for AVX2, so call this one only when
// cpuHasAvx2() is true. It works as the SSE2 version does, but rounds the room needed in xs and
// out up to a multiple of eight.
__attribute__((target("avx2"))) void fractalRow2DAvx2(const int* perm, const float* xs, int count, float y, int octNum,
                                                      float frq, float amp, float* out) {
    for (int i = 0; i < count; i += 8) _mm256_storeu_ps(out + i, _mm256_setzero_ps());
    float gain = 1;
    for (int k = 0; k < octNum; ++k, gain *= 2.0f) {
        RowOctave o = rowOctave(perm, y, gain, frq);
        const __m256 vgain = _mm256_set1_ps(gain), vfrq = _mm256_set1_ps(frq), vamp = _mm256_set1_ps(amp);
        const __m256 fy0 = _mm256_set1_ps(o.fy0), fy1 = _mm256_set1_ps(o.fy1), t = _mm256_set1_ps(o.t);
        const __m256i a0 = _mm256_set1_epi32(o.a0), a1 = _mm256_set1_epi32(o.a1), cellMask = _mm256_set1_epi32(255);
        for (int i = 0; i < count; i += 8) {
            __m256 c = _mm256_div_ps(_mm256_mul_ps(_mm256_loadu_ps(xs + i), vgain), vfrq);
            __m256i cell = _mm256_cvttps_epi32(c);
            cell = _mm256_add_epi32(cell, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(cell), c, _CMP_GT_OQ)));
            __m256 f0 = _mm256_sub_ps(c, _mm256_cvtepi32_ps(cell)), f1 = _mm256_sub_ps(f0, _mm256_set1_ps(1.0f));
            __m256i i0 = _mm256_and_si256(cell, cellMask);
            __m256i i1 = _mm256_and_si256(_mm256_add_epi32(cell, _mm256_set1_epi32(1)), cellMask);
            // The scale of 4 is the size of an int in bytes, as the gather adds byte offsets to
            // perm.
            __m256 g00 = grad2x8(_mm256_i32gather_epi32(perm, _mm256_add_epi32(i0, a0), 4), f0, fy0);
            __m256 g01 = grad2x8(_mm256_i32gather_epi32(perm, _mm256_add_epi32(i0, a1), 4), f0, fy1);
            __m256 g10 = grad2x8(_mm256_i32gather_epi32(perm, _mm256_add_epi32(i1, a0), 4), f1, fy0);
            __m256 g11 = grad2x8(_mm256_i32gather_epi32(perm, _mm256_add_epi32(i1, a1), 4), f1, fy1);
            __m256 n = _mm256_mul_ps(_mm256_set1_ps(0.507f), lerp8(fade8(f0), lerp8(t, g00, g01), lerp8(t, g10, g11)));
            _mm256_storeu_ps(out + i, _mm256_add_ps(_mm256_loadu_ps(out + i), _mm256_div_ps(_mm256_mul_ps(n, vamp), vgain)));
        }
    }
}

// Asks the running processor, not the build settings, so one binary can choose its path at run
// time.
bool cpuHasAvx2() { return __builtin_cpu_supports("avx2"); }

}  // namespace lintas::noise

#endif
