// Mid-point percentile ranks against the loaded norms.
#include "scoring/PercentileRank.hpp"

#include <cmath>

#include "format/ReportNumberFormat.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {

SubscaleScore ScoreSubscale(const ScaleNorms& norms, SubscaleSlot slot, std::int32_t rawScore) {
    const std::int32_t lowest = norms.lowestScore[SlotIndex(slot)];
    // Scores past the table never pass the range checks; they count as unobserved here.
    const auto countOf = [&](std::int32_t s) -> Real { return norms.countAt(slot, s); };

    SubscaleScore score;
    for (std::int32_t s = lowest; s < rawScore; ++s) score.countBelow += countOf(s);  // ascending order
    score.countAt = countOf(rawScore);
    score.sampleSize = norms.sampleSize;
    score.prPercent = static_cast<double>(((score.countAt / 2) + score.countBelow) / norms.sampleSize * 100);
    return score;
}

namespace {

// The PR as a fraction over N: 100 x (2 x below + at) / 2N = 50 x (2 x below + at) / N.
// With N up to 10,000,000 the numerator stays below 10^9, and below 10^13
// scaled by four decimals.
std::int64_t PercentNumerator(const SubscaleResult& result) {
    const auto below = static_cast<std::int64_t>(result.countBelow);
    const auto at = static_cast<std::int64_t>(result.countAt);
    return 50 * (2 * below + at);
}

}  // namespace

std::string PercentileRankText(const SubscaleResult& result, int width, int decimals, char decimalSeparator) {
    return FormatFraction({PercentNumerator(result), result.sampleSize}, width, decimals, decimalSeparator);
}

std::strong_ordering ComparePercentileRank(const SubscaleResult& result, int percent) {
    return PercentNumerator(result) <=> static_cast<std::int64_t>(percent) * result.sampleSize;
}

// 7.9 becomes 7 and -0.5 becomes 0. The value must fit a 32-bit integer, since the cast is
// undefined otherwise.
std::int32_t TruncateRawScore(double value) {
    return static_cast<std::int32_t>(std::trunc(value));
}

void ScoreSlotCounts(const ScaleNorms& norms, SubscaleSlot slot, SubscaleResult& result) {
    const SubscaleScore score = ScoreSubscale(norms, slot, result.rawScore);
    result.countBelow = score.countBelow;
    result.countAt = score.countAt;
    result.sampleSize = score.sampleSize;
    result.prPercent = score.prPercent;
}

// Needs the counts that ScoreSlotCounts stores; before that call they are still 0.
EngineInput EngineInputOf(const ScaleNorms& norms, const SubscaleResult& result) {
    return {static_cast<Real>(norms.sampleSize), result.countBelow, result.countAt};
}

void ApplyLimits(SubscaleResult& result, const IntervalLimits& limits) {
    result.lowerProportion = static_cast<double>(limits.lower);
    result.upperProportion = static_cast<double>(limits.upper);
}

// Looks at the fields in use only: a scale with two fields needs two entries and ignores the third
// slot.
bool CompositeFormed(const ScaleDescription& described, const CaseResults& results) {
    if (!described.composite().present) return false;
    for (int field = 0; field < described.fieldCount; ++field) {
        if (!results[static_cast<std::size_t>(field)].entered) return false;
    }
    return true;
}

// Skips subscales not entered, so a partial case would give a partial sum; ScoreCaseCounts
// therefore asks CompositeFormed first.
std::int32_t CompositeRawScore(const CaseResults& results) {
    std::int32_t sum = 0;
    for (int k = 0; k < 3; ++k) {
        if (results[static_cast<std::size_t>(k)].entered)
            sum += results[static_cast<std::size_t>(k)].rawScore;
    }
    return sum;
}

}  // namespace varnel
