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

MixtureTerm TailTerm(const Counts& counts, Real u) {
    return {.alpha = u, .beta = (counts.n - u) + 1};
}

// Where the outer term would be the constant 1 (nothing below) or 0
// (everything at or below), it takes its inner neighbour's distribution.
MixtureTerm MidPTerm(const Counts& counts, std::int64_t i, std::int64_t termCount) {
    MixtureTerm term;
    if (i == 0) {
        term = counts.below == 0 ? MixtureTerm{.alpha = 1, .beta = counts.n} : TailTerm(counts, counts.below);
    } else if (i == termCount - 1) {
        const Real atOrBelow = counts.below + counts.at;
        term = atOrBelow == counts.n ? TailTerm(counts, atOrBelow)
                                     : MixtureTerm{.alpha = atOrBelow + 1, .beta = counts.n - atOrBelow};
    } else {
        return TailTerm(counts, counts.below + static_cast<Real>(i));
    }
    term.halfWeight = true;
    return term;
}

}  // namespace

void MidPInterval(EvaluationPath path, Real& lower, Real& upper, Real n, Real countBelow, Real countAt,
                  Real intervalLevel) {
    lower = 0;
    upper = 0;
    const IntervalTargets targets = TargetsForLevel(intervalLevel);
    LimitFinder finder(path);
    // The two outer terms around the inner ones t = 1, ..., K.
    const std::int64_t inner = std::max<std::int64_t>(TiedCaseTerms(countAt) - 1, 0);
    const Mixture mixture{{n, countBelow, countAt}, inner + 2, MidPTerm};
    lower = finder.find(targets.low, mixture);
    upper = finder.find(targets.high, mixture);
}

void MidPInterval(Real& lower, Real& upper, Real n, Real countBelow, Real countAt, Real intervalLevel) {
    MidPInterval(EvaluationPath::Fast, lower, upper, n, countBelow, countAt, intervalLevel);
}

}  // namespace varnel
