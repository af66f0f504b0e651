#include "engines/LimitFinder.hpp"

#include <array>
#include <cmath>
#include <cstddef>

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
        return SearchLimit(
            halvings, [&](Real mid) { return chainTargetAtOrAbove(target, mid, m_chain.sum(mid), mixture); });
    }
    if (m_path == EvaluationPath::Fast && PrunedMixture::handles(mixture)) {
        m_pruned.prepare(m_beta, mixture);
        return SearchLimit(halvings,
                           [&](Real mid) { return m_pruned.targetAtOrAbove({.target = target, .x = mid}); });
    }
    return SearchLimit(halvings, [&](Real mid) { return target >= PlainMixtureValue(m_beta, mixture, mid); });
}

bool LimitFinder::chainTargetAtOrAbove(Real target, Real x, const ChainMixture::Sum& sum,
                                       const Mixture& mixture) {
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

// The two searches halve the same brackets until the limits part: the upper
// one takes the sums of the lower one's first midpoints over.
IntervalLimits LimitFinder::findBoth(const IntervalTargets& targets, const Mixture& mixture) {
    if (m_path != EvaluationPath::Fast || !m_chain.prepare(m_beta, mixture)) {
        return {.lower = find(targets.low, mixture), .upper = find(targets.high, mixture)};
    }
    const int halvings = LimitSearchHalvings(mixture.counts.n);
    std::array<ChainMixture::Sum, LimitSearchMostHalvings> sums{};
    std::array<Real, LimitSearchMostHalvings> midpoints{};
    int step = 0;
    IntervalLimits limits;
    limits.lower = SearchLimit(halvings, [&](Real mid) {
        const auto at = static_cast<std::size_t>(step++);
        midpoints[at] = mid;
        sums[at] = m_chain.sum(mid);
        return chainTargetAtOrAbove(targets.low, mid, sums[at], mixture);
    });
    step = 0;
    bool shared = true;
    limits.upper = SearchLimit(halvings, [&](Real mid) {
        const auto at = static_cast<std::size_t>(step++);
        shared = shared && midpoints[at] == mid;
        return chainTargetAtOrAbove(targets.high, mid, shared ? sums[at] : m_chain.sum(mid), mixture);
    });
    return limits;
}

}  // namespace varnel
