// The fast comparison of a target with a mixture, against the plain sum, for
// targets at and right next to the mixture's value: the cases its bounds
// cannot settle and must hand over to the in-order sum.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engines/PlainMixture.hpp"
#include "engines/PrunedMixture.hpp"
#include "stats/ArgumentChecks.hpp"

namespace varnel {
namespace {

// A constant-1 first term, full-weight inner terms and a half-weight last
// term: every kind of term the engines use, in falling order.
MixtureTerm EveryKindOfTerm(const EngineInput& counts, std::int64_t i, std::int64_t termCount) {
    if (i == 0) {
        return {.constantOne = true};
    }
    const Real u = counts.countBelow + static_cast<Real>(i);
    return {.alpha = u, .beta = (counts.n - u) + 1, .halfWeight = i == termCount - 1};
}

struct DecisionCase {
    Real n, below, at;
};

const DecisionCase DecisionCases[] = {{758, 0, 0}, {758, 5, 33}, {1771, 885, 60}, {2928, 0, 1147}};

TEST(PrunedMixture, AnswersLikeThePlainSumAtAndNextToTheMixtureValue) {
    BetaDistribution beta(0.5L, 0.5L);
    for (const DecisionCase& c : DecisionCases) {
        const Mixture mixture{{c.n, c.below, c.at}, static_cast<std::int64_t>(c.at) + 2, EveryKindOfTerm};
        PrunedMixture pruned;
        pruned.prepare(beta, mixture);
        for (const Real x : {0x1p-16L, 0.00946044921875L, 0.125L, 0.382843017578125L, 0.5L, 0.75L}) {
            const Real value = PlainMixtureValue(beta, mixture, x);
            const Real inf = std::numeric_limits<Real>::infinity();
            for (const Real target :
                 {value, std::nextafter(value, inf), std::nextafter(value, -inf), value + 1e-9L,
                  value - 1e-9L, value * (1 + 1e-7L), value * (1 - 1e-7L), value + 1e-3L, value - 1e-3L}) {
                EXPECT_EQ(pruned.targetAtOrAbove({.target = target, .x = x}), target >= value)
                    << "N " << static_cast<double>(c.n) << ", b " << static_cast<double>(c.below) << ", k "
                    << static_cast<double>(c.at) << ", x " << static_cast<double>(x) << ", target - value "
                    << static_cast<double>(target - value);
            }
        }
    }
}

// Jeffreys posteriors for j = 0, 1, ...: with more terms than cases above
// the count below, the last term's second shape drops to -0.5.
MixtureTerm PosteriorTerm(const EngineInput& counts, std::int64_t j, std::int64_t /*termCount*/) {
    const Real u = counts.countBelow + static_cast<Real>(j);
    return {.alpha = u + 0.5L, .beta = (counts.n - u) + 0.5L};
}

TEST(PrunedMixture, ChecksAShapeAgainAfterItFailedItsCheck) {
    BetaDistribution beta(0.5L, 0.5L);
    PrunedMixture pruned;
    const Mixture valid{{100, 50, 11}, 12, PosteriorTerm};
    const Mixture lastTermInvalid{{100, 90, 11}, 12, PosteriorTerm};
    pruned.prepare(beta, valid);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(pruned.prepare(beta, lastTermInvalid), ArgumentError) << "attempt " << attempt;
    }
}

}  // namespace
}  // namespace varnel
