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
Real Allowance(Real value)
{
    return 2 * (PrunedMixture::RelativeError * std::min(value, 1 - value) + PrunedMixture::AbsoluteError);
}

}  // namespace

bool PrunedMixture::Handles(const Mixture& mixture)
{
    const Real divisor = mixture.Divisor();
    return mixture.termCount <= MaxPrunedTerms && divisor > 0 && std::isfinite(divisor);
}

bool PrunedMixture::IsPrepared(const Mixture& mixture) const
{
    return prepared_ && mixture.maker == mixture_.maker && mixture.termCount == mixture_.termCount &&
           mixture.counts.n == mixture_.counts.n && mixture.counts.below == mixture_.counts.below &&
           mixture.counts.at == mixture_.counts.at;
}

void PrunedMixture::Prepare(BetaDistribution& beta, const Mixture& mixture)
{
    if (IsPrepared(mixture)) {
        return;
    }
    prepared_ = false;
    previous_.swap(terms_);
    // Terms are kept only once their shapes have passed the check, so a
    // failure here leaves no shape that the next Prepare could take over.
    terms_.clear();
    const auto count = static_cast<std::size_t>(mixture.termCount);
    terms_.reserve(count);
    weightBefore_.resize(count + 1);
    values_.assign(count, 0);
    gaps_.clear();
    gaps_.reserve(count + 1);

    divisor_ = mixture.Divisor();
    std::size_t match = 0;
    weightBefore_[0] = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const MixtureTerm term = mixture.Term(static_cast<std::int64_t>(i));
        const Real logNormaliser = term.constantOne ? 0 : LogNormaliser(beta, term, match);
        const Real weight = TermContribution(term.halfWeight, 1, divisor_);
        terms_.push_back({term.alpha, term.beta, logNormaliser, weight, term.halfWeight, term.constantOne});
        weightBefore_[i + 1] = weightBefore_[i] + weight;
    }
    totalWeight_ = weightBefore_[count];
    mixture_ = mixture;
    prepared_ = true;
}

// A shape the previous mixture had passed its check then and has the same
// normaliser now. Both lists run in rising alpha, so one forward scan finds it.
Real PrunedMixture::LogNormaliser(BetaDistribution& beta, const MixtureTerm& term,
                                  std::size_t& match) const
{
    while (match < previous_.size() &&
           (previous_[match].constantOne || previous_[match].alpha < term.alpha)) {
        ++match;
    }
    if (match < previous_.size() && previous_[match].alpha == term.alpha &&
        previous_[match].beta == term.beta) {
        return previous_[match].logNormaliser;
    }
    beta.setParameters(term.alpha, term.beta, 0);
    return beta.logNormaliser;
}

Real PrunedMixture::Evaluate(std::int64_t index) const
{
    const PreparedTerm& term = terms_[static_cast<std::size_t>(index)];
    if (term.constantOne) {
        return 1;
    }
    return IncompleteBetaWithLogNormaliser(x_, term.alpha, term.beta, term.logNormaliser);
}

// Bounds on the exact value of an evaluated term; the ends of the mixture
// are bounded by 1 before the first term and 0 after the last.
Real PrunedMixture::ExactAtMost(std::int64_t index) const
{
    if (index < 0) {
        return 1;
    }
    const Real value = values_[static_cast<std::size_t>(index)];
    return std::min<Real>(1, value + Allowance(value));
}

Real PrunedMixture::ExactAtLeast(std::int64_t index) const
{
    if (index >= TermCount()) {
        return 0;
    }
    const Real value = values_[static_cast<std::size_t>(index)];
    return std::max<Real>(0, value - Allowance(value));
}

PrunedMixture::Gap PrunedMixture::MakeGap(std::int64_t before, std::int64_t after) const
{
    const Real weight =
        weightBefore_[static_cast<std::size_t>(after)] - weightBefore_[static_cast<std::size_t>(before + 1)];
    Real spread = weight * (ExactAtMost(before) - ExactAtLeast(after));
    if (std::isnan(spread)) {
        spread = std::numeric_limits<Real>::infinity();
    }
    return {before, after, weight, spread};
}

bool PrunedMixture::NarrowerGap(const Gap& a, const Gap& b)
{
    return a.spread < b.spread;
}

void PrunedMixture::PushGap(const Gap& gap)
{
    if (gap.after - gap.before > 1) {
        gaps_.push_back(gap);
        std::push_heap(gaps_.begin(), gaps_.end(), NarrowerGap);
    }
}

PrunedMixture::Gap PrunedMixture::PopWidestGap()
{
    std::pop_heap(gaps_.begin(), gaps_.end(), NarrowerGap);
    const Gap gap = gaps_.back();
    gaps_.pop_back();
    return gap;
}

// The evaluated value must fit the falling order with its neighbours;
// otherwise the bounds cannot be trusted and the plain sum decides.
bool PrunedMixture::FitsBetween(std::int64_t index, const Gap& gap) const
{
    const Real value = values_[static_cast<std::size_t>(index)];
    return value >= 0 && value <= 1 && ExactAtLeast(index) <= ExactAtMost(gap.before) &&
           ExactAtMost(index) >= ExactAtLeast(gap.after);
}

Real PrunedMixture::SumInOrder() const
{
    Real sum = 0;
    for (std::size_t i = 0; i < terms_.size(); ++i) {
        sum = sum + TermContribution(terms_[i].halfWeight, values_[i], divisor_);
    }
    return sum;
}

// Distance the computed sum may have from the exact one: each term's error is
// relative to its distance from 0 or 1, so the total is relative to the
// smaller of the sum and its complement.
Real PrunedMixture::SumAllowance(Real lower, Real upper) const
{
    return RelativeError * std::max<Real>(0, std::min(upper, totalWeight_ - lower)) + SumSlack;
}

bool PrunedMixture::TargetAtOrAbove(Real target, Real x)
{
    x_ = x;
    const std::int64_t count = TermCount();
    // Bounds on the exact weighted sum of the terms.
    Real lower = 0;
    Real upper = totalWeight_;
    gaps_.clear();
    PushGap(MakeGap(-1, count));
    for (;;) {
        const Real allowance = SumAllowance(lower, upper);
        if (lower - allowance > target) {
            return false;
        }
        if (upper + allowance < target) {
            return true;
        }
        if (gaps_.empty()) {
            return target >= SumInOrder();
        }
        const Gap gap = PopWidestGap();
        const std::int64_t index = gap.before + (gap.after - gap.before) / 2;
        values_[static_cast<std::size_t>(index)] = Evaluate(index);
        if (!FitsBetween(index, gap)) {
            for (std::int64_t i = 0; i < count; ++i) {
                values_[static_cast<std::size_t>(i)] = Evaluate(i);
            }
            return target >= SumInOrder();
        }
        const Gap left = MakeGap(gap.before, index);
        const Gap right = MakeGap(index, gap.after);
        const Real weight = terms_[static_cast<std::size_t>(index)].weight;
        lower += (weight + left.weight) * ExactAtLeast(index) +
                 (right.weight - gap.weight) * ExactAtLeast(gap.after);
        upper += (weight + right.weight) * ExactAtMost(index) +
                 (left.weight - gap.weight) * ExactAtMost(gap.before);
        PushGap(left);
        PushGap(right);
    }
}

}  // namespace varnel
