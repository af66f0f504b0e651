// Bayesian limits: every way of counting the tied cases as below gets the
// posterior under a Beta(1/2, 1/2) prior, so no shape is ever below 1/2 and
// no count needs special treatment.
#include "engines/EvaluationPath.hpp"
#include "engines/IntervalTargets.hpp"
#include "engines/LimitFinder.hpp"

namespace varnel {
namespace {

constexpr Real PriorShape = 0.5L;

MixtureTerm JeffreysTerm(const EngineInput& counts, std::int64_t j, std::int64_t /*termCount*/) {
    const Real below = counts.countBelow + static_cast<Real>(j);
    return {.alpha = below + PriorShape, .beta = (counts.n - below) + PriorShape};
}

}  // namespace

IntervalLimits BayesianInterval(EvaluationPath path, const EngineInput& input, Real intervalLevel) {
    const IntervalTargets targets = TargetsForLevel(intervalLevel);
    LimitFinder finder(path);
    const Mixture mixture{input, TiedCaseTerms(input.countAt), JeffreysTerm};
    return finder.findBoth(targets, mixture);
}

IntervalLimits BayesianInterval(const EngineInput& input, Real intervalLevel) {
    return BayesianInterval(EvaluationPath::Fast, input, intervalLevel);
}

}  // namespace varnel
