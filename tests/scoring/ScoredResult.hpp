// A scored result at a given PR, for tests of what prints one: the PR stands
// as a count below out of a sample of a million, exact to four decimals, as
// the printers read it.
#pragma once

#include <cmath>
#include <cstdint>

#include "scoring/PercentileRank.hpp"

namespace varnel {

// The interval's limits as proportions.
struct ScoredLimits {
    double lower = 0;
    double upper = 0;
};

inline SubscaleResult Scored(std::int32_t raw, double pr, ScoredLimits limits) {
    SubscaleResult result;
    result.entered = true;
    result.rawScore = raw;
    result.sampleSize = 1'000'000;
    result.countBelow = std::round(pr * 10'000);
    result.prPercent = pr;
    result.lowerProportion = limits.lower;
    result.upperProportion = limits.upper;
    return result;
}

}  // namespace varnel
