// Percentile ranks of raw scores against the loaded norms.
#pragma once

#include <array>
#include <cstdint>

#include "norms/ScaleNorms.hpp"
#include "stats/Real.hpp"

namespace varnel {

struct SubscaleResult {
    bool entered = false;
    std::int32_t rawScore = 0;
    Real countAt = 0;
    Real countBelow = 0;
    double pr = 0;     // percent
    double lower = 0;  // proportion
    double upper = 0;  // proportion
};
using CaseResults = std::array<SubscaleResult, SlotCount>;  // slot 1 at index 0

struct SubscaleScore {
    Real countBelow = 0;
    Real countAt = 0;
    double pr = 0;
};

// Count below (summed upwards from the slot's lowest score), count at and
// PR = ((count at / 2) + count below) / N x 100.
SubscaleScore ScoreSubscale(const ScaleNorms& norms, SubscaleSlot slot, std::int32_t rawScore);

// Entered values become raw scores by truncation toward zero.
std::int32_t TruncateRawScore(double value);

// Whether the scale forms a composite from the entered subscales.
bool CompositeFormed(ScaleKind scale, const CaseResults& results);
// The composite raw score: the sum of the entered subscales' integer raw scores.
std::int32_t CompositeRawScore(const CaseResults& results);

}  // namespace varnel
