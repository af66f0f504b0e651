// Mid-p limits: the observed count enters every binomial tail with half
// weight. Averaged over the ways of counting the tied cases as below, the
// halves telescope into one mixture whose two outer terms carry half weight;
// both limits are quantiles of it.
#include <algorithm>

#include "engines/EvaluationPath.hpp"
#include "engines/IntervalTargets.hpp"
#include "engines/LimitFinder.hpp"

namespace varnel {
namespace {

MixtureTerm TailTerm(const EngineInput& counts, Real u) {
    return {.alpha = u, .beta = (counts.n - u) + 1};
}

// Where the outer term would be the constant 1 (nothing below) or 0
// (everything at or below), it takes its inner neighbour's distribution.
MixtureTerm MidPTerm(const EngineInput& counts, std::int64_t i, std::int64_t termCount) {
    MixtureTerm term;
    if (i == 0) {
        term = counts.countBelow == 0 ? MixtureTerm{.alpha = 1, .beta = counts.n}
                                      : TailTerm(counts, counts.countBelow);
    } else if (i == termCount - 1) {
        const Real atOrBelow = counts.countBelow + counts.countAt;
        term = atOrBelow == counts.n ? TailTerm(counts, atOrBelow)
                                     : MixtureTerm{.alpha = atOrBelow + 1, .beta = counts.n - atOrBelow};
    } else {
        return TailTerm(counts, counts.countBelow + static_cast<Real>(i));
    }
    term.halfWeight = true;
    return term;
}

}  // namespace

IntervalLimits MidPInterval(EvaluationPath path, const EngineInput& input, Real intervalLevel) {
    const IntervalTargets targets = TargetsForLevel(intervalLevel);
    LimitFinder finder(path);
    // The two outer terms around the inner ones t = 1, ..., K.
    const std::int64_t inner = std::max<std::int64_t>(TiedCaseTerms(input.countAt) - 1, 0);
    const Mixture mixture{input, inner + 2, MidPTerm};
    return finder.findBoth(targets, mixture);
}

IntervalLimits MidPInterval(const EngineInput& input, Real intervalLevel) {
    return MidPInterval(EvaluationPath::Fast, input, intervalLevel);
}

}  // namespace varnel
