// The library's pseudo-random generator (combined multiplicative congruential).
// Its state is shared by the whole process and is not safe to draw from
// several threads at once.
#pragma once

#include <cstdint>

#include "stats/Real.hpp"

namespace varnel {

inline constexpr std::int32_t InitialSeed1 = 897183450;
inline constexpr std::int32_t InitialSeed2 = 1841323562;

struct GeneratorSeeds {
    std::int32_t seed1 = InitialSeed1;
    std::int32_t seed2 = InitialSeed2;
};

// The library-wide generator state, seeded with the fixed start values.
GeneratorSeeds& RandomGeneratorState() noexcept;
Real UniformRandom() noexcept;

}  // namespace varnel
