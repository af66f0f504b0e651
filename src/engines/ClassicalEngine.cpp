// Classical (exact binomial) limits averaged over the ways of counting the
// tied cases as below. The lower limit inverts P(X >= u), the upper limit
// P(X >= u + 1), X binomial with N trials, both written as beta distribution
// functions.
#include "engines/EvaluationPath.hpp"
#include "engines/IntervalTargets.hpp"
#include "engines/LimitFinder.hpp"

namespace varnel {
namespace {

// P(X >= 0) is 1 whatever the proportion.
MixtureTerm LowerTailTerm(const EngineInput& counts, std::int64_t j, std::int64_t /*termCount*/) {
    const Real u = counts.countBelow + static_cast<Real>(j);
    if (u == 0) {
        return {.constantOne = true};
    }
    return {.alpha = u, .beta = (counts.n - u) + 1};
}

// With every case at or below, P(X >= N + 1) would be 0; the term uses
// Beta(N + 1, 1) instead.
MixtureTerm UpperTailTerm(const EngineInput& counts, std::int64_t j, std::int64_t /*termCount*/) {
    const Real u = counts.countBelow + static_cast<Real>(j);
    Real r = counts.n - u;
    if (r == 0) {
        r = 1;
    }
    return {.alpha = u + 1, .beta = r};
}

}  // namespace

IntervalLimits ClassicalInterval(EvaluationPath path, const EngineInput& input, Real intervalLevel) {
    const IntervalTargets targets = TargetsForLevel(intervalLevel);
    // With few tied cases and none beyond them, the mixture never gets down to
    // the target at that end: the limit is the end itself.
    const bool fewTied = input.countAt + 1 <= 1 / targets.low;
    const bool lowerAtZero = input.countBelow == 0 && fewTied;
    const bool upperAtOne = input.countBelow + input.countAt == input.n && fewTied;

    LimitFinder finder(path);
    const std::int64_t terms = TiedCaseTerms(input.countAt);
    const Mixture lower{input, terms, LowerTailTerm};
    const Mixture upper{input, terms, UpperTailTerm};
    if (!lowerAtZero && !upperAtOne) {
        return finder.findBoth(targets.low, lower, targets.high, upper);
    }
    IntervalLimits limits;
    limits.lower = lowerAtZero ? 0 : finder.find(targets.low, lower);
    limits.upper = upperAtOne ? 1 : finder.find(targets.high, upper);
    return limits;
}

IntervalLimits ClassicalInterval(const EngineInput& input, Real intervalLevel) {
    return ClassicalInterval(EvaluationPath::Fast, input, intervalLevel);
}

}  // namespace varnel
