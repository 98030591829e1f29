#pragma once
// Mutants of JSON content files for the fuzz tests: byte flips, truncation, swapped or extreme
// values, deep nesting. Each mutant is fixed by its seed and number, so a failing one can be made
// again alone.

#include <cstdint>
#include <random>
#include <string>

namespace lintas::fuzz {

struct Mutant {
    std::string text;
    std::string how;  // for the failure message: what was done to the file
};

Mutant mutate(const std::string& original, std::mt19937& random);

// The run's size and seed: LINTAS_FUZZ_MUTANTS and LINTAS_FUZZ_SEED, else the fixed slice
// `make test` runs. LINTAS_FUZZ_FIRST starts at a given mutant.
int mutantCount(int slice);
std::uint32_t seed();
int firstMutant();

}  // namespace lintas::fuzz
