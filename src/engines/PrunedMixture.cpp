#include "engines/PrunedMixture.hpp"
#include "stats/SpecialFunctions.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnel {
namespace {

constexpr std::int64_t MaxPrunedTerms = std::int64_t{1} << 18;

// Rounding of the weights, of the in-order sum and of the running bounds,
// all far below this for any mixture this class takes.
constexpr Real SumSlack = 1e-12L;

// Room around a computed value that surely holds the exact one: the
// allowance taken at the computed rather than the exact value, doubled.
Real Allowance(Real value) {
    return 2 * (PrunedMixture::RelativeError * std::min(value, 1 - value) + PrunedMixture::AbsoluteError);
}

}  // namespace

bool PrunedMixture::handles(const Mixture& mixture) {
    const Real divisor = mixture.divisor();
    return mixture.termCount <= MaxPrunedTerms && divisor > 0 && std::isfinite(divisor);
}

bool PrunedMixture::isPrepared(const Mixture& mixture) const {
    return m_prepared && mixture.maker == m_mixture.maker && mixture.termCount == m_mixture.termCount &&
           mixture.counts.n == m_mixture.counts.n &&
           mixture.counts.countBelow == m_mixture.counts.countBelow &&
           mixture.counts.countAt == m_mixture.counts.countAt;
}

void PrunedMixture::prepare(BetaDistribution& beta, const Mixture& mixture) {
    if (isPrepared(mixture)) {
        return;
    }
    m_prepared = false;
    m_previous.swap(m_terms);
    // Terms are kept only once their shapes have passed the check, so a
    // failure here leaves no shape that the next Prepare could take over.
    m_terms.clear();
    const auto count = static_cast<std::size_t>(mixture.termCount);
    m_terms.reserve(count);
    m_weightBefore.resize(count + 1);
    m_values.assign(count, 0);
    m_gaps.clear();
    m_gaps.reserve(count + 1);

    m_divisor = mixture.divisor();
    std::size_t match = 0;
    m_weightBefore[0] = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const MixtureTerm term = mixture.term(static_cast<std::int64_t>(i));
        const Real logNormaliser = term.constantOne ? 0 : shapeLogNormaliser(beta, term, match);
        const Real weight = TermContribution(term.halfWeight, 1, m_divisor);
        m_terms.push_back({term.alpha, term.beta, logNormaliser, weight, term.halfWeight, term.constantOne});
        m_weightBefore[i + 1] = m_weightBefore[i] + weight;
    }
    m_totalWeight = m_weightBefore[count];
    m_mixture = mixture;
    m_prepared = true;
}

// A shape the previous mixture had passed its check then and has the same
// normaliser now. Both lists run in rising alpha, so one forward scan finds it.
Real PrunedMixture::shapeLogNormaliser(BetaDistribution& beta, const MixtureTerm& term,
                                       std::size_t& match) const {
    while (match < m_previous.size() &&
           (m_previous[match].constantOne || m_previous[match].alpha < term.alpha)) {
        ++match;
    }
    if (match < m_previous.size() && m_previous[match].alpha == term.alpha &&
        m_previous[match].beta == term.beta) {
        return m_previous[match].logNormaliser;
    }
    beta.setParameters(term.alpha, term.beta, 0);
    return beta.logNormaliser;
}

Real PrunedMixture::evaluate(std::int64_t index) const {
    const PreparedTerm& term = m_terms[static_cast<std::size_t>(index)];
    if (term.constantOne) {
        return 1;
    }
    return IncompleteBetaWithLogNormaliser(m_x, term.alpha, term.beta, term.logNormaliser);
}

// Bounds on the exact value of an evaluated term; the ends of the mixture
// are bounded by 1 before the first term and 0 after the last.
Real PrunedMixture::exactAtMost(std::int64_t index) const {
    if (index < 0) {
        return 1;
    }
    const Real value = m_values[static_cast<std::size_t>(index)];
    return std::min<Real>(1, value + Allowance(value));
}

Real PrunedMixture::exactAtLeast(std::int64_t index) const {
    if (index >= termCount()) {
        return 0;
    }
    const Real value = m_values[static_cast<std::size_t>(index)];
    return std::max<Real>(0, value - Allowance(value));
}

PrunedMixture::Gap PrunedMixture::makeGap(std::int64_t before, std::int64_t after) const {
    const Real weight = m_weightBefore[static_cast<std::size_t>(after)] -
                        m_weightBefore[static_cast<std::size_t>(before + 1)];
    Real spread = weight * (exactAtMost(before) - exactAtLeast(after));
    if (std::isnan(spread)) {
        spread = std::numeric_limits<Real>::infinity();
    }
    return {before, after, weight, spread};
}

bool PrunedMixture::narrowerGap(const Gap& a, const Gap& b) {
    return a.spread < b.spread;
}

void PrunedMixture::pushGap(const Gap& gap) {
    if (gap.after - gap.before > 1) {
        m_gaps.push_back(gap);
        std::push_heap(m_gaps.begin(), m_gaps.end(), narrowerGap);
    }
}

PrunedMixture::Gap PrunedMixture::popWidestGap() {
    std::pop_heap(m_gaps.begin(), m_gaps.end(), narrowerGap);
    const Gap gap = m_gaps.back();
    m_gaps.pop_back();
    return gap;
}

// The evaluated value must fit the falling order with its neighbours;
// otherwise the bounds cannot be trusted and the plain sum decides.
bool PrunedMixture::fitsBetween(std::int64_t index, const Gap& gap) const {
    const Real value = m_values[static_cast<std::size_t>(index)];
    return value >= 0 && value <= 1 && exactAtLeast(index) <= exactAtMost(gap.before) &&
           exactAtMost(index) >= exactAtLeast(gap.after);
}

Real PrunedMixture::sumInOrder() const {
    Real sum = 0;
    for (std::size_t i = 0; i < m_terms.size(); ++i) {
        sum = sum + TermContribution(m_terms[i].halfWeight, m_values[i], m_divisor);
    }
    return sum;
}

// Distance the computed sum may have from the exact one: each term's error is
// relative to its distance from 0 or 1, so the total is relative to the
// smaller of the sum and its complement.
Real PrunedMixture::plainSumAllowance(Real lower, Real upper, Real totalWeight) {
    return RelativeError * std::max<Real>(0, std::min(upper, totalWeight - lower)) + SumSlack;
}

bool PrunedMixture::targetAtOrAbove(const Comparison& comparison) {
    const Real target = comparison.target;
    m_x = comparison.x;
    const std::int64_t count = termCount();
    // Bounds on the exact weighted sum of the terms.
    Real lower = 0;
    Real upper = m_totalWeight;
    m_gaps.clear();
    pushGap(makeGap(-1, count));
    for (;;) {
        const Real allowance = plainSumAllowance(lower, upper, m_totalWeight);
        if (lower - allowance > target) {
            return false;
        }
        if (upper + allowance < target) {
            return true;
        }
        if (m_gaps.empty()) {
            return target >= sumInOrder();
        }
        const Gap gap = popWidestGap();
        const std::int64_t index = gap.before + (gap.after - gap.before) / 2;
        m_values[static_cast<std::size_t>(index)] = evaluate(index);
        if (!fitsBetween(index, gap)) {
            for (std::int64_t i = 0; i < count; ++i) {
                m_values[static_cast<std::size_t>(i)] = evaluate(i);
            }
            return target >= sumInOrder();
        }
        const Gap left = makeGap(gap.before, index);
        const Gap right = makeGap(index, gap.after);
        const Real weight = m_terms[static_cast<std::size_t>(index)].weight;
        lower += (weight + left.weight) * exactAtLeast(index) +
                 (right.weight - gap.weight) * exactAtLeast(gap.after);
        upper += (weight + right.weight) * exactAtMost(index) +
                 (left.weight - gap.weight) * exactAtMost(gap.before);
        pushGap(left);
        pushGap(right);
    }
}

}  // namespace varnel
