// Scoring a checked case in two steps, so that many cases can share engine
// calls: first the counts and PRs, then the limits of each distinct input.
#pragma once

#include "cli/DistinctIntervals.hpp"
#include "norms/ScaleNorms.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/PercentileRank.hpp"

namespace varnel {

// Raw score, counts and PR of every present, entered slot and of the
// composite when its rule holds; the limits stay 0.
CaseResults ScoreCaseCounts(const ScaleNorms& norms, ScaleKind scale, const CheckedEntries& entries);

// Counts and PR of one slot (1 to 4) at the result's raw score.
void ScoreSlotCounts(const ScaleNorms& norms, int slot, SubscaleResult& result);

// What the engine receives for a scored slot.
EngineInput EngineInputOf(const ScaleNorms& norms, const SubscaleResult& result);

// Stores the limits as the worksheet stores them (double proportions).
void ApplyLimits(SubscaleResult& result, const IntervalLimits& limits);

}  // namespace varnel
