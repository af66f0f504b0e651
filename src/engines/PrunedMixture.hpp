// Decides `target >= M(x)` for a mixture while evaluating as few of its terms
// as it can, always with the answer of the plain term-by-term sum.
//
// Along every mixture of the engines the terms' distributions grow
// stochastically (alpha rises while alpha + beta stays, or alpha rises
// alone), so at a fixed x the exact term values never rise with the index.
// A few evaluated terms therefore bound all the terms between them, and those
// bounds, widened well past the library's rounding and series errors, usually
// settle the comparison. When they cannot, every term is evaluated and summed
// in order exactly as the plain path does.
#pragma once

#include <cstdint>
#include <vector>

#include "engines/Mixture.hpp"
#include "stats/BetaDistribution.hpp"

namespace varnel {

class PrunedMixture {
public:
    // How far a computed term value may lie from the exact distribution
    // function: RelativeError times its distance from the nearer of 0 and 1,
    // plus AbsoluteError. The library's log-gamma series and continued-fraction
    // tolerance stay below 2e-10 of that distance, and its rounding near 1
    // below 2e-19, on the shapes and points the engines use.
    static constexpr Real RelativeError = 1e-6L;
    static constexpr Real AbsoluteError = 1e-15L;

    // Larger mixtures, and mixtures without positive weights, go the plain way.
    static bool handles(const Mixture& mixture);

    // Checks every term's shapes through beta.setParameters in summation
    // order, as the first plain evaluation would, and keeps each term's log
    // normaliser. Shapes the previous mixture already had are taken over.
    void prepare(BetaDistribution& beta, const Mixture& mixture);

    // A target probability and the point where the mixture is compared with it.
    struct Comparison {
        Real target;
        Real x;  // 0 < x < 1
    };
    // target >= M(x) for the mixture last prepared.
    bool targetAtOrAbove(const Comparison& comparison);

    // Distance the plain in-order sum may have from the exact mixture, when
    // the exact one lies in [lower, upper] and the weights add up to totalWeight.
    static Real plainSumAllowance(Real lower, Real upper, Real totalWeight);

private:
    struct PreparedTerm {
        Real alpha = 0;
        Real beta = 0;
        Real logNormaliser = 0;
        Real weight = 0;
        bool halfWeight = false;
        bool constantOne = false;
    };
    // The unevaluated terms strictly between two evaluated ones (or the ends).
    struct Gap {
        std::int64_t before;
        std::int64_t after;
        Real weight;  // of all terms inside
        Real spread;  // weight times the room their values have
    };

    static bool narrowerGap(const Gap& a, const Gap& b);
    bool isPrepared(const Mixture& mixture) const;
    Real shapeLogNormaliser(BetaDistribution& beta, const MixtureTerm& term, std::size_t& match) const;
    std::int64_t termCount() const { return static_cast<std::int64_t>(m_terms.size()); }
    Real evaluate(std::int64_t index) const;
    Real exactAtMost(std::int64_t index) const;
    Real exactAtLeast(std::int64_t index) const;
    Gap makeGap(std::int64_t before, std::int64_t after) const;
    void pushGap(const Gap& gap);
    Gap popWidestGap();
    bool fitsBetween(std::int64_t index, const Gap& gap) const;
    Real sumInOrder() const;

    bool m_prepared = false;
    Mixture m_mixture{};
    Real m_divisor = 1;
    Real m_totalWeight = 0;
    Real m_x = 0;
    std::vector<PreparedTerm> m_terms;
    std::vector<PreparedTerm> m_previous;
    std::vector<Real> m_weightBefore;  // weightBefore_[i]: weight of the terms before i
    std::vector<Real> m_values;
    std::vector<Gap> m_gaps;
};

}  // namespace varnel
