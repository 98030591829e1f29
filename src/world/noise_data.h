#pragma once
// The settings of one noise layer, edited in the scene.

#include "platform/reflect/describe.h"

namespace lintas {

struct NoiseData {
    int seed = 3;              // seed of the permutation
    int octaves = 3;           // octaves summed
    float frequency = 1200;    // wavelength of the first octave, in sample units
    float amplitude = 0;       // amplitude of the first octave

    static void describe(Describe<NoiseData>& d);
};

}  // namespace lintas
