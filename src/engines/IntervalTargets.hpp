// The two probabilities an interval's limits cut off, from its level in percent.
#pragma once

#include "stats/Real.hpp"

namespace varnel {

struct IntervalTargets {
    Real low;   // 0.025 at 95 %, 0.05 at 90 %
    Real high;  // 0.975 at 95 %, 0.95 at 90 %
};

// The order of operations is fixed: it decides the last bits of both targets,
// and with them the exact shortcut bounds of the classical engine.
inline IntervalTargets TargetsForLevel(Real level) {
    const Real tail = (100 - level) / 2;
    return {tail / 100, (tail + level) / 100};
}

}  // namespace varnel
