/*
 * Turns an array of raw scores into three parallel columns of percentages. Each score in range is
 * cut to a whole number and looked up in a table that lives for one call; the interval estimate
 * runs only when a table entry is still empty.
 */
#include "study/RawScoreRanks.hpp"

#include <cmath>
#include <limits>
#include <optional>

namespace varnel {

std::array<std::vector<double>, 3> RanksOfRawScores(const RanksRequest& request, const double* raw,
                                                    std::size_t count) {
    const ScaleNorms& norms = request.scale->norms(request.group);
    const std::size_t k = SlotIndex(request.slot);
    const std::int32_t lowest = norms.lowestScore[k];
    const std::int32_t highest = norms.highestScore[k];
    // Indexed by score minus lowest, both ends included: a range of 0 to 42 takes 43 entries.
    std::vector<std::optional<std::array<double, 3>>> known(static_cast<std::size_t>(highest - lowest + 1));

    std::array<std::vector<double>, 3> ranks;
    for (std::vector<double>& column : ranks) {
        column.assign(count, std::numeric_limits<double>::quiet_NaN());
    }
    // NaN fails both comparisons below, so the negated test skips it before it could become an
    // index; its NaN results stay in place.
    for (std::size_t i = 0; i < count; ++i) {
        // The range check comes before the cut, as for an entry: 42.5 is
        // outside a range that ends at 42.
        if (!(lowest <= raw[i] && raw[i] <= highest)) continue;
        SubscaleResult result;
        result.entered = true;
        result.rawScore = TruncateRawScore(raw[i]);
        // A reference, so filling values fills the table for later equal scores.
        std::optional<std::array<double, 3>>& values =
            known[static_cast<std::size_t>(result.rawScore - lowest)];
        if (!values) {
            ScoreSlotCounts(norms, request.slot, result);
            ApplyLimits(result, EstimateInterval(request.method, EngineInputOf(norms, result),
                                                 request.intervalLevel));
            values = {result.prPercent, result.lowerProportion * 100, result.upperProportion * 100};
        }
        for (std::size_t c = 0; c < ranks.size(); ++c) {
            ranks[c][i] = (*values)[c];
        }
    }
    return ranks;
}

}  // namespace varnel
