#pragma once
// The lattice cell of one coordinate, shared by the one-sample and the row paths of the noise.
// The cell is found by truncating and stepping down once, as the vector paths must without a floor
// instruction; a coordinate beyond the int range (or not a number) lands in cell INT_MIN, as the
// processor's own conversion puts it, instead of overflowing.

#include <climits>

namespace lintas::noise {

struct Lattice {
    int i0, i1;    // the cell and the next one, each AND 255
    float f0, f1;  // offsets from the lower and the upper corner
};

inline int truncated(float c) {
    return c >= -2147483648.0f && c < 2147483648.0f ? static_cast<int>(c) : INT_MIN;
}

inline Lattice lattice(float c) {
    int t = truncated(c);
    if (static_cast<float>(t) > c) t = static_cast<int>(static_cast<unsigned>(t) - 1u);
    float f0 = c - static_cast<float>(t);
    return {t & 255, static_cast<int>((static_cast<unsigned>(t) + 1u) & 255u), f0, f0 - 1.0f};
}

// Row kernels over m_perm: out[i] = the 2D fractal sum at (xs[i], y), for i < count.
void fractalRow2DSse2(const int* perm, const float* xs, int count, float y, int octNum, float frq, float amp, float* out);
void fractalRow2DAvx2(const int* perm, const float* xs, int count, float y, int octNum, float frq, float amp, float* out);
bool cpuHasAvx2();

}  // namespace lintas::noise
