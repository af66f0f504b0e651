// The limit search shared by the three engines: a fixed number of halvings of
// [0, 1], so every result is an odd multiple of 2^-16.
#pragma once

#include "stats/Real.hpp"

namespace varnel {

inline constexpr int LimitSearchHalvings = 15;

// targetAtOrAbove(mid) answers whether the target is >= the mixture at mid;
// a tie moves the lower end.
template <class TargetAtOrAbove>
Real SearchLimit(TargetAtOrAbove&& targetAtOrAbove) {
    Real lo = 0;
    Real hi = 1;
    for (int halving = 0; halving < LimitSearchHalvings; ++halving) {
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
