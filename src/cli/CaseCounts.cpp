/*
 * Carries a slot's counts to the interval engine and its limits back; the norms must be those that
 * scored the result.
 */
#include "cli/CaseCounts.hpp"

namespace varnel {

EngineInput EngineInputOf(const ScaleNorms& norms, const SubscaleResult& result) {
    return {static_cast<Real>(norms.sampleSize), result.countBelow, result.countAt};
}

void ApplyLimits(SubscaleResult& result, const IntervalLimits& limits) {
    result.lower = static_cast<double>(limits.lower);
    result.upper = static_cast<double>(limits.upper);
}

}  // namespace varnel
