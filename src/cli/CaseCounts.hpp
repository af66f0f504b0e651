// Scoring a checked case in two steps, so that many cases can share engine
// calls: first the counts and PRs (ScoreCaseCounts), then the limits of each
// distinct engine input.
#pragma once

#include "cli/DistinctIntervals.hpp"
#include "norms/ScaleNorms.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/PercentileRank.hpp"

namespace varnel {

// What the engine receives for a scored slot.
EngineInput EngineInputOf(const ScaleNorms& norms, const SubscaleResult& result);

// Stores the limits as the worksheet stores them (double proportions).
void ApplyLimits(SubscaleResult& result, const IntervalLimits& limits);

}  // namespace varnel
