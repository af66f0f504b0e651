// Bayesian limits: every way of counting the tied cases as below gets the
// posterior under a Beta(1/2, 1/2) prior, so no shape is ever below 1/2 and
// no count needs special treatment.
#include "engines/EvaluationPath.hpp"
#include "engines/IntervalTargets.hpp"
#include "engines/LimitFinder.hpp"

namespace varnel {
namespace {

constexpr Real PriorShape = 0.5L;

MixtureTerm JeffreysTerm(const Counts& counts, std::int64_t j, std::int64_t /*termCount*/) {
    const Real below = counts.below + static_cast<Real>(j);
    return {.alpha = below + PriorShape, .beta = (counts.n - below) + PriorShape};
}

}  // namespace

void BayesianInterval(EvaluationPath path, Real& lower, Real& upper, Real n, Real countBelow, Real countAt,
                      Real intervalLevel) {
    const IntervalTargets targets = TargetsForLevel(intervalLevel);
    LimitFinder finder(path);
    const Mixture mixture{{n, countBelow, countAt}, TiedCaseTerms(countAt), JeffreysTerm};
    // Both searches run before either output is written: a failure leaves both untouched.
    const Real low = finder.find(targets.low, mixture);
    const Real high = finder.find(targets.high, mixture);
    lower = low;
    upper = high;
}

void BayesianInterval(Real& lower, Real& upper, Real n, Real countBelow, Real countAt, Real intervalLevel) {
    BayesianInterval(EvaluationPath::Fast, lower, upper, n, countBelow, countAt, intervalLevel);
}

}  // namespace varnel
