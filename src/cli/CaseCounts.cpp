#include "cli/CaseCounts.hpp"

#include <cstddef>

namespace varnel {

CaseResults ScoreCaseCounts(const ScaleNorms& norms, ScaleKind scale, const CheckedEntries& entries) {
    CaseResults results{};
    for (std::size_t i = 0; i < entries.entered.size(); ++i) {
        if (norms.Present[i] && entries.entered[i]) {
            results[i].entered = true;
            results[i].rawScore = TruncateRawScore(entries.values[i]);
        }
    }
    SubscaleResult& composite = results[SlotCount - 1];
    if (norms.Present[SlotCount - 1] && CompositeFormed(scale, results)) {
        composite.entered = true;
        composite.rawScore = CompositeRawScore(results);
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i].entered) {
            ScoreSlotCounts(norms, static_cast<int>(i) + 1, results[i]);
        }
    }
    return results;
}

void ScoreSlotCounts(const ScaleNorms& norms, int slot, SubscaleResult& result) {
    const SubscaleScore score = ScoreSubscale(norms, slot, result.rawScore);
    result.countBelow = score.countBelow;
    result.countAt = score.countAt;
    result.pr = score.pr;
}

EngineInput EngineInputOf(const ScaleNorms& norms, const SubscaleResult& result) {
    return {static_cast<Real>(norms.SampleSize), result.countBelow, result.countAt};
}

void ApplyLimits(SubscaleResult& result, const IntervalLimits& limits) {
    result.lower = static_cast<double>(limits.lower);
    result.upper = static_cast<double>(limits.upper);
}

}  // namespace varnel
