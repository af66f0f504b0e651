// Interval estimates of a percentile rank from normative counts.
//
// Every engine takes: out lower, out upper (proportions in [0, 1]), then the
// sample size N, the count below the score, the count at the score and the
// interval level (95 or 90). The caller guarantees 0 <= below, 0 <= at,
// below + at <= N and N >= 1; outside that contract ArgumentError escapes.
#pragma once

#include "stats/Real.hpp"

namespace varnel {

// Item order of the worksheet's method selector.
enum class IntervalMethod { Bayesian = 0, Classical = 1, MidP = 2 };

void BayesianInterval(Real& lower, Real& upper, Real n, Real countBelow, Real countAt, Real intervalLevel);
void ClassicalInterval(Real& lower, Real& upper, Real n, Real countBelow, Real countAt, Real intervalLevel);
void MidPInterval(Real& lower, Real& upper, Real n, Real countBelow, Real countAt, Real intervalLevel);

// What an engine receives: the sample size N, the count below the score and
// the count at the score.
struct EngineInput {
    Real n = 0;
    Real countBelow = 0;
    Real countAt = 0;
};

// The limits of an interval, as proportions in [0, 1].
struct IntervalLimits {
    Real lower = 0;
    Real upper = 0;
};

// Runs the engine of the given method.
IntervalLimits EstimateInterval(IntervalMethod method, const EngineInput& input, Real intervalLevel);

void EstimateInterval(IntervalMethod method, Real& lower, Real& upper, Real n, Real countBelow, Real countAt,
                      Real intervalLevel);

}  // namespace varnel
