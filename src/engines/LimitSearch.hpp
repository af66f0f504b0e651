// The limit search shared by the three engines: halvings of [0, 1], so every
// result is an odd multiple of 2^-(halvings + 1).
//
// Fifteen halvings serve every sample of up to 8,192 people (all the built-in
// scales among them). A larger sample gives intervals narrower than that grid
// near the ends: at N = 1,000,000 an interval next to PR 100 is a few times
// 10^-7 wide, below the grid's 2^-16. There the search takes
// ceil(log2 N) + 2 halvings, which keeps the last bracket below a quarter of
// 1/N: no interval collapses to one grid point and a PR strictly between 0
// and 100 stays inside its interval.
#pragma once

#include <cmath>

#include "stats/Real.hpp"

namespace varnel {

inline constexpr int LimitSearchFewestHalvings = 15;
// The significand of the widest real: further halvings would not move a
// limit near 1.
inline constexpr int LimitSearchMostHalvings = 64;

// max(15, ceil(log2 N) + 2) for the sample size N, at most 64.
inline int LimitSearchHalvings(Real sampleSize) {
    if (!(sampleSize > 1)) {
        return LimitSearchFewestHalvings;
    }
    if (!std::isfinite(sampleSize)) {
        return LimitSearchMostHalvings;
    }
    int exponent = 0;
    const Real fraction = std::frexp(sampleSize, &exponent);  // N = fraction * 2^exponent
    const int ceilLog2 = fraction == 0.5L ? exponent - 1 : exponent;
    if (ceilLog2 + 2 >= LimitSearchMostHalvings) {
        return LimitSearchMostHalvings;
    }
    return ceilLog2 + 2 > LimitSearchFewestHalvings ? ceilLog2 + 2 : LimitSearchFewestHalvings;
}

// targetAtOrAbove(mid) answers whether the target is >= the mixture at mid;
// a tie moves the lower end.
template <class TargetAtOrAbove>
Real SearchLimit(int halvings, TargetAtOrAbove&& targetAtOrAbove) {
    Real lo = 0;
    Real hi = 1;
    for (int halving = 0; halving < halvings; ++halving) {
        const Real mid = (lo + hi) / 2;
        if (targetAtOrAbove(mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2;
}

}  // namespace varnel
