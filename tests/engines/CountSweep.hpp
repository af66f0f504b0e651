// Counts sampled from the real normative sample sizes: the ends (nothing
// below, nothing tied, everything at or below), the classical shortcut
// bounds and interior cases with few and many tied cases.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "stats/Real.hpp"

namespace varnel::testing_support {

struct SampleCounts {
    Real n, below, at;
};

inline constexpr Real SampleSizes[] = {758, 1617, 1771, 2205, 2527, 2928};

inline std::vector<SampleCounts> CountSweep(Real n) {
    const Real third = static_cast<Real>(static_cast<long>(n / 3));
    const Real tenth = static_cast<Real>(static_cast<long>(n / 10));
    const Real half = static_cast<Real>(static_cast<long>(n / 2));
    const Real pairs[][2] = {
        {0, 0},         {0, 1},
        {0, 19},        {0, 20},
        {0, 39},        {0, 40},
        {0, tenth},     {0, third},
        {n, 0},         {n - 1, 1},
        {n - 20, 20},   {n - 39, 39},
        {n - 40, 40},   {n - third, third},
        {half, 0},      {tenth, 7},
        {third, 60},    {n - tenth - 5, 5},
        {tenth, third}, {1, n - 1},
    };
    std::vector<SampleCounts> sweep;
    for (const auto& pair : pairs) {
        sweep.push_back({n, pair[0], pair[1]});
    }
    return sweep;
}

inline std::string Describe(const SampleCounts& c, Real level) {
    std::ostringstream text;
    text << "N " << static_cast<double>(c.n) << ", b " << static_cast<double>(c.below) << ", k "
         << static_cast<double>(c.at) << ", L " << static_cast<double>(level);
    return text.str();
}

}  // namespace varnel::testing_support
