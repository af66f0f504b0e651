// Percentile ranks of raw scores against the loaded norms.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>

#include "engines/IntervalEngines.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "stats/Real.hpp"

namespace varnel {

struct SubscaleResult {
    bool entered = false;
    std::int32_t rawScore = 0;
    Real countAt = 0;
    Real countBelow = 0;
    std::int32_t sampleSize = 0;  // the N the counts come from
    double prPercent = 0;
    double lowerProportion = 0;  // the limits as the engines give them, between 0 and 1
    double upperProportion = 0;
};
using CaseResults = std::array<SubscaleResult, SlotCount>;  // slot 1 at index 0

struct SubscaleScore {
    Real countBelow = 0;
    Real countAt = 0;
    std::int32_t sampleSize = 0;
    double prPercent = 0;
};

// Count below (summed upwards from the slot's lowest score), count at and
// PR = ((count at / 2) + count below) / N x 100.
SubscaleScore ScoreSubscale(const ScaleNorms& norms, SubscaleSlot slot, std::int32_t rawScore);

// The PR's text with `decimals` decimals, right-aligned in `width`: rounded
// half away from zero on the exact fraction (2 x count below + count at) / 2N
// of the counts, not on prPercent, so that an exact tie rounds the same in
// every build, whatever its real type.
std::string PercentileRankText(const SubscaleResult& result, int width, int decimals, char decimalSeparator);

// The exact PR compared with a whole percent.
std::strong_ordering ComparePercentileRank(const SubscaleResult& result, int percent);

// Counts and PR of one slot at the result's raw score.
void ScoreSlotCounts(const ScaleNorms& norms, SubscaleSlot slot, SubscaleResult& result);

// What the engine receives for a scored slot.
EngineInput EngineInputOf(const ScaleNorms& norms, const SubscaleResult& result);

// Stores the limits as the worksheet stores them (double proportions).
void ApplyLimits(SubscaleResult& result, const IntervalLimits& limits);

// Entered values become raw scores by truncation toward zero.
std::int32_t TruncateRawScore(double value);

// Whether the scale forms a composite from the entered subscales: it has one,
// and every subscale was entered.
bool CompositeFormed(const ScaleDescription& scale, const CaseResults& results);
// The composite raw score: the sum of the entered subscales' integer raw scores.
std::int32_t CompositeRawScore(const CaseResults& results);

}  // namespace varnel
