// Interval estimates of a percentile rank from normative counts.
#pragma once

#include "stats/Real.hpp"

namespace varnel {

// Item order of the worksheet's method selector.
enum class IntervalMethod { Bayesian = 0, Classical = 1, MidP = 2 };

// The normative counts of one engine call: the sample size, the cases below
// the score and the cases at it. The caller guarantees 0 <= countBelow,
// 0 <= countAt, countBelow + countAt <= n and n >= 1; outside that contract
// ArgumentError escapes and no limits are returned.
struct EngineInput {
    Real n = 0;
    Real countBelow = 0;
    Real countAt = 0;
};

// The limits as proportions in [0, 1] (the report multiplies them by 100).
struct IntervalLimits {
    Real lower = 0;
    Real upper = 0;

    bool operator==(const IntervalLimits&) const = default;
};

// intervalLevel is the level in percent (95 or 90).
IntervalLimits BayesianInterval(const EngineInput& input, Real intervalLevel);
IntervalLimits ClassicalInterval(const EngineInput& input, Real intervalLevel);
IntervalLimits MidPInterval(const EngineInput& input, Real intervalLevel);

// Runs the engine of the given method.
IntervalLimits EstimateInterval(IntervalMethod method, const EngineInput& input, Real intervalLevel);

}  // namespace varnel
