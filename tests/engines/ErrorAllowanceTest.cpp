// The fast path trusts each computed term to lie within its error allowance
// of the exact distribution function. This checks, against an independent
// implementation, that the library's terms stay a hundred times inside it
// over the shapes and points the engines use, for the built-in samples and
// for samples of up to 10,000,000 people; and that the chained sum stays as
// far inside its own allowance of the reference mixtures.
#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "ReferenceMixture.hpp"
#include "engines/ChainMixture.hpp"
#include "engines/PrunedMixture.hpp"
#include "stats/SpecialFunctions.hpp"

namespace varnel {
namespace {

// Errors are measured as a share of the allowance, so the tests demand a worst share below 1 /
// 100.
constexpr Real Margin = 100;

struct Shape {
    Real alpha, beta;
};

// Walks shapes from nothing below to nearly all below, and for each shape a row of points around
// its mean, keeping the worst share of the allowance used. Only that worst case is asserted, and
// its point and shape go into the failure message.
TEST(ErrorAllowance, CoversTheLibraryErrorOnEngineTermsWithAHundredfoldMargin) {
    Real worstRatio = 0;
    Real worstX = 0;
    Shape worstShape{};
    for (const Real n : {758.0L, 2928.0L}) {
        // The step is rounded down to keep u whole: 758 / 40 gives 18, so u runs 0, 18, 36 up to
        // 756.
        for (Real u = 0; u <= n; u += std::floor(n / 40)) {
            // Bayesian, classical lower and upper, and the end shapes.
            const Shape shapes[] = {
                {u + 0.5L, (n - u) + 0.5L}, {u + 1, n - u}, {u + 1, (n - u) + 1}, {1, n}, {n, 1}, {n + 1, 1}};
            for (const Shape& s : shapes) {
                if (!(s.beta > 0)) {
                    continue;
                }
                // The normaliser depends on the shapes alone, so one value serves all the points
                // of this shape.
                const Real logNormaliser = BetaLogNormaliser(s.alpha, s.beta);
                const Real mean = s.alpha / (s.alpha + s.beta);
                for (int step = -60; step <= 60; ++step) {
                    // Takes points on a grid of 1/4096, two grid steps apart, centred near the
                    // mean. With mean 0.5 the rounded numerator is 2048, so the steps -60 to 60
                    // give 1929/4096 to 2169/4096.
                    const Real x = std::ldexp(std::round(std::ldexp(mean, 12)) + 2 * step + 1, -12);
                    // Means close to 0 or 1 push part of the row out of the open interval; those
                    // points are dropped.
                    if (!(x > 0 && x < 1)) {
                        continue;
                    }
                    const Real computed = IncompleteBetaWithLogNormaliser(x, s.alpha, s.beta, logNormaliser);
                    const Real exact = boost::math::ibeta(s.alpha, s.beta, x);
                    // The relative part of the allowance scales with the distance to the nearer of
                    // 0 and 1: for an exact value of 0.999 it is taken of 0.001. The complement
                    // comes from its own function because 1 - exact would lose digits there.
                    const Real nearerEnd = std::min(exact, boost::math::ibetac(s.alpha, s.beta, x));
                    const Real allowance =
                        PrunedMixture::RelativeError * nearerEnd + PrunedMixture::AbsoluteError;
                    const Real ratio = std::fabs(computed - exact) / allowance;
                    if (!(ratio <= worstRatio)) {
                        worstRatio = ratio;
                        worstX = x;
                        worstShape = s;
                    }
                }
            }
        }
    }
    EXPECT_LT(worstRatio, 1 / Margin)
        << "at x " << static_cast<double>(worstX) << ", alpha " << static_cast<double>(worstShape.alpha)
        << ", beta " << static_cast<double>(worstShape.beta);
}

// Worst ratio of a term's error to its allowance, at points scaled to the
// term's spread, so that large samples are checked where their terms change.
struct WorstTerm {
    Real ratio = 0;
    Real x = 0;
    Shape shape{};

    // Measures one term at one point, by the same rule as the test above, and remembers the point
    // and shape when they set a new worst ratio.
    void check(const Shape& s, Real x) {
        const Real logNormaliser = BetaLogNormaliser(s.alpha, s.beta);
        const Real computed = IncompleteBetaWithLogNormaliser(x, s.alpha, s.beta, logNormaliser);
        const Real exact = boost::math::ibeta(s.alpha, s.beta, x);
        const Real nearerEnd = std::min(exact, boost::math::ibetac(s.alpha, s.beta, x));
        const Real allowance = PrunedMixture::RelativeError * nearerEnd + PrunedMixture::AbsoluteError;
        const Real error = std::fabs(computed - exact) / allowance;
        if (!(error <= ratio)) {
            ratio = error;
            // The parameter hides the field of the same name, hence this->.
            this->x = x;
            shape = s;
        }
    }
};

TEST(ErrorAllowance, CoversTheLibraryErrorOnLargeSampleTermsWithAHundredfoldMargin) {
    WorstTerm worst;
    for (const Real n : {10000.0L, 1000000.0L, 10000000.0L}) {
        for (Real u = 0; u <= n; u += n / 20) {
            const Shape shapes[] = {
                {u + 0.5L, (n - u) + 0.5L}, {u + 1, n - u}, {u + 1, (n - u) + 1}, {1, n}, {n, 1}, {n + 1, 1}};
            for (const Shape& s : shapes) {
                // The steps of n / 20 land exactly on n, where the shape {u + 1, n - u} has a
                // second shape of 0. The distribution is not defined there, so it is skipped.
                if (!(s.beta > 0)) {
                    continue;
                }
                const Real sum = s.alpha + s.beta;
                const Real mean = s.alpha / sum;
                // The root is the standard deviation of the beta distribution, so the points
                // follow the narrowing of large samples: at n = 10,000,000 and mean 0.5 it is
                // about 0.00016. The added 2^-16 is one step of the grid below; without it, the
                // points of very narrow terms would nearly all round to the same x.
                const Real spread = std::sqrt(mean * (1 - mean) / (sum + 1)) + 0x1p-16L;
                for (int step = -40; step <= 40; ++step) {
                    // Quarter spreads from -40 to 40 reach ten spreads to either side of the mean,
                    // rounded to a multiple of 2^-16.
                    const Real x = std::ldexp(std::round(std::ldexp(mean + step * spread / 4, 16)), -16);
                    if (x > 0 && x < 1) {
                        worst.check(s, x);
                    }
                }
            }
        }
    }
    EXPECT_LT(worst.ratio, 1 / Margin)
        << "at x " << static_cast<double>(worst.x) << ", alpha " << static_cast<double>(worst.shape.alpha)
        << ", beta " << static_cast<double>(worst.shape.beta);
}

// The mixtures the chained sum meets, written out from their definitions: a
// chain alone, a chain behind a constant-1 term or ahead of an odd last
// term, and a chain whose two ends carry half weight.
MixtureTerm PosteriorTerm(const EngineInput& counts, std::int64_t j, std::int64_t /*termCount*/) {
    // One more case below moves 1 from the second shape to the first, so their sum stays n + 1
    // along the chain: with n = 10 and 3 below, j = 0 gives 3.5 and 7.5, j = 1 gives 4.5 and 6.5.
    const Real below = counts.countBelow + static_cast<Real>(j);
    return {.alpha = below + 0.5L, .beta = (counts.n - below) + 0.5L};
}

MixtureTerm LowerTailTerm(const EngineInput& counts, std::int64_t j, std::int64_t /*termCount*/) {
    const Real u = counts.countBelow + static_cast<Real>(j);
    // At u = 0 the first shape would be 0, which no beta distribution has. The tail P(X >= 0) is
    // certain, so the term is the constant 1; this can only happen at j = 0 with nothing below.
    if (u == 0) {
        return {.constantOne = true};
    }
    return {.alpha = u, .beta = (counts.n - u) + 1};
}

MixtureTerm UpperTailTerm(const EngineInput& counts, std::int64_t j, std::int64_t /*termCount*/) {
    const Real u = counts.countBelow + static_cast<Real>(j);
    const Real above = counts.n - u;
    return {.alpha = u + 1, .beta = above == 0 ? 1 : above};
}

// Mid-p: the tails P(X >= b), ..., P(X >= b + k + 1), the outer two with half
// weight; an outer tail of 1 or 0 takes its inner neighbour's shape.
MixtureTerm MidPTailTerm(const EngineInput& counts, std::int64_t j, std::int64_t termCount) {
    Real u = counts.countBelow + static_cast<Real>(j);
    if (j == 0 && u == 0) {
        u = 1;
    }
    if (j == termCount - 1 && u > counts.n) {
        u = counts.n;
    }
    return {.alpha = u, .beta = (counts.n - u) + 1, .halfWeight = j == 0 || j == termCount - 1};
}

const EngineInput ChainInputs[] = {{1, 0, 1},
                                   {10, 0, 10},
                                   {10, 3, 1},
                                   {10, 3, 0},
                                   {10, 6, 4},
                                   {758, 0, 40},
                                   {758, 700, 58},
                                   {2928, 0, 1147},
                                   {10000, 5000, 100},
                                   {1000000, 0, 10000},
                                   {1000000, 730000, 10000},
                                   {1000000, 999999, 1},
                                   {10000000, 0, 5000000},
                                   {10000000, 9999990, 10}};

// Worst ratio of the chained sum's distance from the reference to its allowance.
struct WorstSum {
    Real ratio = 0;
    std::string where;

    void check(const ChainMixture& chain, IntervalMethod method, bool upper, const EngineInput& input) {
        for (int k = 1; k < 256; ++k) {
            const Real x = std::ldexp(static_cast<Real>(k), -8);
            const ChainMixture::Sum sum = chain.sum(x);
            const Real reference = testing_support::ReferenceMixture(method, upper, input, x);
            const Real error = std::fabs(sum.value - reference) / sum.allowance;
            if (!(error <= ratio)) {
                ratio = error;
                where = "method " + std::to_string(static_cast<int>(method)) + (upper ? " upper" : " lower") +
                        ", N " + std::to_string(static_cast<double>(input.n)) + ", b " +
                        std::to_string(static_cast<double>(input.countBelow)) + ", k " +
                        std::to_string(static_cast<double>(input.countAt)) + ", x " +
                        std::to_string(static_cast<double>(x));
            }
        }
    }
};

std::int64_t TermsOf(TermMaker maker, const EngineInput& input) {
    const std::int64_t terms = TiedCaseTerms(input.countAt);
    return maker == MidPTailTerm ? terms + 1 : terms;
}

TEST(ErrorAllowance, ChainedSumStaysWithinItsAllowanceOfTheReferenceWithAHundredfoldMargin) {
    struct Kind {
        TermMaker maker;
        IntervalMethod method;
        bool upper;
    };
    const Kind kinds[] = {{PosteriorTerm, IntervalMethod::Bayesian, false},
                          {LowerTailTerm, IntervalMethod::Classical, false},
                          {UpperTailTerm, IntervalMethod::Classical, true},
                          {MidPTailTerm, IntervalMethod::MidP, false}};
    BetaDistribution beta(0.5L, 0.5L);
    WorstSum worst;
    for (const Kind& kind : kinds) {
        for (const EngineInput& input : ChainInputs) {
            const Mixture mixture{input, TermsOf(kind.maker, input), kind.maker};
            ChainMixture chain;
            ASSERT_TRUE(chain.prepare(beta, mixture));
            worst.check(chain, kind.method, kind.upper, input);
        }
    }
    std::cout << "worst " << static_cast<double>(worst.ratio) << " " << worst.where << "\n";
    EXPECT_LT(worst.ratio, 1 / Margin) << worst.where;
}

// The classical tails widened to one chain, as their two searches share it.
TEST(ErrorAllowance, SharedChainOfBothTailsStaysWithinItsAllowanceWithAHundredfoldMargin) {
    BetaDistribution beta(0.5L, 0.5L);
    WorstSum worst;
    int shared = 0;
    for (const EngineInput& input : ChainInputs) {
        const std::int64_t terms = TiedCaseTerms(input.countAt);
        const Mixture lowerMixture{input, terms, LowerTailTerm};
        const Mixture upperMixture{input, terms, UpperTailTerm};
        ChainMixture lower;
        ChainMixture upper;
        ASSERT_TRUE(lower.prepare(beta, lowerMixture));
        ASSERT_TRUE(upper.prepare(beta, upperMixture));
        if (ChainMixture::shareChain(lower, upper)) {
            ++shared;
            worst.check(lower, IntervalMethod::Classical, false, input);
            worst.check(upper, IntervalMethod::Classical, true, input);
        }
    }
    EXPECT_GE(shared, 10);
    std::cout << "worst " << static_cast<double>(worst.ratio) << " " << worst.where << "\n";
    EXPECT_LT(worst.ratio, 1 / Margin) << worst.where;
}

}  // namespace
}  // namespace varnel
