// Mid-point percentile ranks against the loaded norms.
#include "scoring/PercentileRank.hpp"

#include <cmath>

namespace varnel {

SubscaleScore ScoreSubscale(const ScaleNorms& norms, SubscaleSlot slot, std::int32_t rawScore) {
    const std::size_t index = static_cast<std::size_t>(slot) - 1;
    const auto& frequencies = norms.frequencies[index];
    const std::int32_t lowest = norms.lowestScore[index];
    // Scores past the table's capacity never pass the range checks; they count as unobserved here.
    const auto countOf = [&](std::int32_t s) -> Real {
        return s >= 0 && s < FrequencyCapacity ? frequencies[static_cast<std::size_t>(s)] : 0;
    };

    SubscaleScore score;
    for (std::int32_t s = lowest; s < rawScore; ++s) score.countBelow += countOf(s);  // ascending order
    score.countAt = countOf(rawScore);
    score.pr = static_cast<double>(((score.countAt / 2) + score.countBelow) / norms.sampleSize * 100);
    return score;
}

std::int32_t TruncateRawScore(double value) {
    return static_cast<std::int32_t>(std::trunc(value));
}

bool CompositeFormed(ScaleKind scale, const CaseResults& results) {
    switch (scale) {
        case ScaleKind::DassFull:
        case ScaleKind::Dass21:
            return results[0].entered && results[1].entered && results[2].entered;
        case ScaleKind::Hads:
        case ScaleKind::Sad:
            return results[0].entered && results[1].entered;
        case ScaleKind::Panas:
            return false;
    }
    return false;
}

std::int32_t CompositeRawScore(const CaseResults& results) {
    std::int32_t sum = 0;
    for (int k = 0; k < 3; ++k) {
        if (results[static_cast<std::size_t>(k)].entered)
            sum += results[static_cast<std::size_t>(k)].rawScore;
    }
    return sum;
}

}  // namespace varnel
