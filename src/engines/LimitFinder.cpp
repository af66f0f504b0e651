#include "engines/LimitFinder.hpp"

#include <cmath>

#include "engines/LimitSearch.hpp"
#include "engines/PlainMixture.hpp"

namespace varnel {
namespace {

// The exact path evaluates up to every term, at about 10 ns per term and per
// square root of the sample size; past this it would cost more than a whole
// interval may. Every built-in sample stays far inside.
constexpr Real ExactPathWork = 0x1p19L;

bool ExactPathAffordable(const Mixture& mixture) {
    return PrunedMixture::handles(mixture) &&
           static_cast<Real>(mixture.termCount) * std::sqrt(std::fabs(mixture.counts.n) + 1) <= ExactPathWork;
}

}  // namespace

LimitFinder::LimitFinder(EvaluationPath path) : m_path(path), m_beta(0.5L, 0.5L) {}

Real LimitFinder::find(Real target, const Mixture& mixture) {
    const int halvings = LimitSearchHalvings(mixture.counts.n);
    if (m_path == EvaluationPath::Fast && m_chain.prepare(m_beta, mixture)) {
        return SearchLimit(halvings, [&](Real mid) { return chainTargetAtOrAbove(target, mid, mixture); });
    }
    if (m_path == EvaluationPath::Fast && PrunedMixture::handles(mixture)) {
        m_pruned.prepare(m_beta, mixture);
        return SearchLimit(halvings,
                           [&](Real mid) { return m_pruned.targetAtOrAbove({.target = target, .x = mid}); });
    }
    return SearchLimit(halvings, [&](Real mid) { return target >= PlainMixtureValue(m_beta, mixture, mid); });
}

bool LimitFinder::chainTargetAtOrAbove(Real target, Real x, const Mixture& mixture) {
    const ChainMixture::Sum sum = m_chain.sum(x);
    // Both the fast and the plain sum lie within their allowances of the
    // exact mixture, so beyond both the plain sum falls on the same side.
    const Real margin =
        sum.allowance + PrunedMixture::plainSumAllowance(sum.value - sum.allowance, sum.value + sum.allowance,
                                                         m_chain.totalWeight());
    if (target > sum.value + margin) {
        return true;
    }
    if (target < sum.value - margin) {
        return false;
    }
    if (ExactPathAffordable(mixture)) {
        m_pruned.prepare(m_beta, mixture);
        return m_pruned.targetAtOrAbove({.target = target, .x = x});
    }
    if (std::isfinite(sum.allowance)) {
        return target >= sum.value;
    }
    return target >= PlainMixtureValue(m_beta, mixture, x);
}

IntervalLimits LimitFinder::findBoth(const IntervalTargets& targets, const Mixture& mixture) {
    IntervalLimits limits;
    limits.lower = find(targets.low, mixture);
    limits.upper = find(targets.high, mixture);
    return limits;
}

}  // namespace varnel
