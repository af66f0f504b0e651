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
        return SearchLimit(halvings, [&](Real mid) {
            return chainTargetAtOrAbove({target, mixture, m_chain}, mid, m_chain.sum(mid));
        });
    }
    if (m_path == EvaluationPath::Fast && PrunedMixture::handles(mixture)) {
        m_pruned.prepare(m_beta, mixture);
        return SearchLimit(halvings,
                           [&](Real mid) { return m_pruned.targetAtOrAbove({.target = target, .x = mid}); });
    }
    return SearchLimit(halvings, [&](Real mid) { return target >= PlainMixtureValue(m_beta, mixture, mid); });
}

bool LimitFinder::chainTargetAtOrAbove(const ChainSearch& search, Real x, const ChainMixture::Sum& sum) {
    // Both the fast and the plain sum lie within their allowances of the
    // exact mixture, so beyond both the plain sum falls on the same side.
    const Real margin =
        sum.allowance + PrunedMixture::plainSumAllowance(sum.value - sum.allowance, sum.value + sum.allowance,
                                                         search.chain.totalWeight());
    if (search.target > sum.value + margin) {
        return true;
    }
    if (search.target < sum.value - margin) {
        return false;
    }
    if (ExactPathAffordable(search.mixture)) {
        m_pruned.prepare(m_beta, search.mixture);
        return m_pruned.targetAtOrAbove({.target = search.target, .x = x});
    }
    if (std::isfinite(sum.allowance)) {
        return search.target >= sum.value;
    }
    return search.target >= PlainMixtureValue(m_beta, search.mixture, x);
}

// The two searches halve the same brackets until their limits part: the
// upper one takes the chain walks of the lower one's first midpoints over.
IntervalLimits LimitFinder::searchBoth(const ChainSearch& lower, const ChainSearch& upper) {
    const int halvings = LimitSearchHalvings(lower.mixture.counts.n);
    std::array<ChainMixture::Walk, LimitSearchMostHalvings> walks{};
    std::array<Real, LimitSearchMostHalvings> midpoints{};
    int step = 0;
    IntervalLimits limits;
    limits.lower = SearchLimit(halvings, [&](Real mid) {
        const auto at = static_cast<std::size_t>(step++);
        midpoints[at] = mid;
        walks[at] = lower.chain.walk(mid);
        return chainTargetAtOrAbove(lower, mid, lower.chain.sum(mid, walks[at]));
    });
    step = 0;
    bool shared = true;
    limits.upper = SearchLimit(halvings, [&](Real mid) {
        const auto at = static_cast<std::size_t>(step++);
        shared = shared && midpoints[at] == mid;
        return chainTargetAtOrAbove(upper, mid,
                                    shared ? upper.chain.sum(mid, walks[at]) : upper.chain.sum(mid));
    });
    return limits;
}

IntervalLimits LimitFinder::findBoth(const IntervalTargets& targets, const Mixture& mixture) {
    if (m_path != EvaluationPath::Fast || !m_chain.prepare(m_beta, mixture)) {
        return {.lower = find(targets.low, mixture), .upper = find(targets.high, mixture)};
    }
    return searchBoth({targets.low, mixture, m_chain}, {targets.high, mixture, m_chain});
}

IntervalLimits LimitFinder::findBoth(Real lowTarget, const Mixture& lowerMixture, Real highTarget,
                                     const Mixture& upperMixture) {
    if (m_path != EvaluationPath::Fast || !m_chain.prepare(m_beta, lowerMixture) ||
        !m_upperChain.prepare(m_beta, upperMixture) || !ChainMixture::shareChain(m_chain, m_upperChain)) {
        return {.lower = find(lowTarget, lowerMixture), .upper = find(highTarget, upperMixture)};
    }
    return searchBoth({lowTarget, lowerMixture, m_chain}, {highTarget, upperMixture, m_upperChain});
}

}  // namespace varnel
