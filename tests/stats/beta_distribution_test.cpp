/*
 * Tests tBeta_distribution from its parameter checks through density, moments, distribution
 * function and quantile to random draws. Expected values come from closed forms where these are
 * simple; elsewhere the methods are checked against each other, the quantile and the draws both
 * being judged by DistributionFunction. The draws advance the generator state shared by the whole
 * process, so a test that needs a repeatable sequence resets the seeds itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "raised_message.hpp"
#include "stats/distrib.hpp"

namespace varnel {
namespace {

TEST(BetaDistribution, ConstructorDescribesTwoShapeParameters) {
    const tBeta_distribution beta(2, 3);
    EXPECT_EQ(beta.ParameterCount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(beta.Parameters[i].IntegerValued);
        EXPECT_EQ(beta.Parameters[i].LowerBound, 0);
        EXPECT_EQ(beta.Parameters[i].UpperBound, 2147483647);
    }
    EXPECT_EQ(beta.Parameters[0].Value, 2);
    EXPECT_EQ(beta.Parameters[1].Value, 3);
    EXPECT_EQ(beta.SupportLow, 0);
    EXPECT_EQ(beta.SupportHigh, 1);
    EXPECT_EQ(beta.AlphaPlusBeta, 5);
    EXPECT_EQ(beta.LogNormaliser, BetaLogNormaliser(2, 3));
    EXPECT_NEAR(beta.LogNormaliser, std::log(12.0L), 1e-9L);  // 1 / B(2, 3) = 12
    // The constructor applies the same checks as SetParameters, so a zero alpha raises with the
    // lower bound as its text.
    EXPECT_EQ(RaisedMessage([] { tBeta_distribution bad(0, 1); }), "0");
}

// With both shapes above one the expected scale is sqrt((2ab - (a + b)) / (a + b - 2)), which for
// 2 and 3 is sqrt(7 / 3), about 1.528. Otherwise it is the smaller shape, as in 0.5 for 0.5 and 3.
TEST(BetaDistribution, DrawScaleDependsOnBothShapesAboveOne) {
    struct Case { Real a, b, scale; };
    const Case cases[] = {
        {2, 3, std::sqrt((12.0L - 5) / 3)},
        {0.5L, 3, 0.5L},
        {4, 0.75L, 0.75L},
        {1, 1, 1},
    };
    for (const Case& c : cases) {
        const tBeta_distribution beta(c.a, c.b);
        EXPECT_NEAR(beta.DrawScale, c.scale, 1e-18L) << c.a << ' ' << c.b;
        EXPECT_EQ(beta.DrawShift, c.a + beta.DrawScale);
    }
}

TEST(BetaDistribution, BadShapesRaiseWithTheBound) {
    struct Case { Real a, b; const char* message; };
    // Both bounds are exclusive: 0 and 2147483647 are themselves refused. The last case shows that
    // alpha's upper bound is tested before beta's lower one.
    const Case cases[] = {
        {0, 1, "0"},
        {1, -2, "0"},
        {2147483647, 1, "2147483647"},
        {1, 2147483647, "2147483647"},
        {-1, 2147483647, "0"},  // alpha is checked first
        {2147483647, 0, "2147483647"},
    };
    for (const Case& c : cases) {
        // Starting from valid shapes ensures that the exception comes from SetParameters and not
        // from the constructor.
        tBeta_distribution beta(0.5L, 0.5L);
        EXPECT_EQ(RaisedMessage([&] { beta.SetParameters(c.a, c.b, 0); }), c.message) << c.a << ' ' << c.b;
    }
}

TEST(BetaDistribution, FailedSetParametersKeepsTheDerivedFieldsAndSupport) {
    tBeta_distribution beta(2, 3);
    const tBeta_distribution before = beta;
    // Alpha is acceptable here and beta fails, so the call stops after storing all three arguments
    // but before deriving anything from them.
    EXPECT_THROW(beta.SetParameters(5, -1, 7), EArgumentError);
    // the descriptors already hold the new values
    EXPECT_EQ(beta.Parameters[0].Value, 5);
    EXPECT_EQ(beta.Parameters[1].Value, -1);
    EXPECT_EQ(beta.Parameters[2].Value, 7);
    // everything derived from them does not
    EXPECT_EQ(beta.Alpha, before.Alpha);
    EXPECT_EQ(beta.Beta, before.Beta);
    EXPECT_EQ(beta.LogNormaliser, before.LogNormaliser);
    EXPECT_EQ(beta.AlphaPlusBeta, before.AlphaPlusBeta);
    EXPECT_EQ(beta.DrawScale, before.DrawScale);
    EXPECT_EQ(beta.DrawShift, before.DrawShift);
    EXPECT_EQ(beta.SupportLow, 0);
    EXPECT_EQ(beta.SupportHigh, 1);
    // The function must work from the kept Alpha and Beta; reading the descriptors would mix in
    // the rejected 5 and -1.
    EXPECT_EQ(beta.DistributionFunction(0.3L), before.DistributionFunction(0.3L));
    // and a later valid call replaces all of them
    EXPECT_TRUE(beta.SetParameters(5, 1, 0));
    EXPECT_EQ(beta.Parameters[2].Value, 0);
    EXPECT_EQ(beta.Alpha, 5);
    EXPECT_EQ(beta.Beta, 1);
    EXPECT_EQ(beta.DrawScale, 1);
}

TEST(BetaDistribution, InSupportIncludesAnEndOnlyWhereItsShapeIsAtLeastOne) {
    struct Case { Real a, b, x; bool expected; };
    // Each end depends on its own shape: alpha governs 0 and beta governs 1. With shapes 2 and 0.9
    // the point 1 is therefore outside, although alpha is large enough.
    const Case cases[] = {
        {0.5L, 0.5L, 0, false}, {0.5L, 0.5L, 1, false}, {0.5L, 0.5L, 1e-300L, true},
        {0.5L, 0.5L, 0.5L, true},
        {1, 3, 0, true},        {1, 3, 1, true},        {2, 0.9L, 1, false},
        {0.99L, 2, 0, false},   {2, 2, -1e-300L, false}, {2, 2, 1.2L, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tBeta_distribution(c.a, c.b).InSupport(c.x), c.expected) << c.a << ' ' << c.b << ' ' << c.x;
    }
}

TEST(BetaDistribution, DensityValues) {
    struct Case { Real a, b, x, expected; };
    // At 0 with both shapes 0.5 the formula would be infinite, but that end is outside the
    // support, so the density is 0. At 0.5 with shapes 2 and 3 it is 12 * 0.5 * 0.25 = 1.5.
    const Case cases[] = {
        {1, 3, 0, 3},          {2, 1, 1, 2},     // the finite ends
        {2, 3, 1.2L, 0},       {0.5L, 0.5L, 1.2L, 0}, {2, 3, -0.1L, 0},
        {0.5L, 0.5L, 0, 0},    {2, 3, 1, 0},
        {2, 3, 0.5L, 1.5L},    // 12 x (1 - x)^2
        {1, 1, 0.3L, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(tBeta_distribution(c.a, c.b).Density(c.x), c.expected, 1e-9L)
            << c.a << ' ' << c.b << ' ' << c.x;
    }
}

TEST(BetaDistribution, MomentsOfTwoThree) {
    const tBeta_distribution beta(2, 3);
    // The mean is 2 / 5, and the variance is 2 * 3 / (5 * 5 * 6) = 0.04.
    EXPECT_NEAR(beta.Mean(), 0.4L, 1e-18L);
    EXPECT_NEAR(beta.Variance(), 0.04L, 1e-18L);
    EXPECT_NEAR(beta.StandardDeviation(), 0.2L, 1e-18L);
    EXPECT_TRUE(beta.HasMean());
    EXPECT_TRUE(beta.HasVariance());
}

TEST(BetaDistribution, DistributionAndIntervalProbability) {
    const tBeta_distribution beta(0.5L, 0.5L);
    EXPECT_EQ(beta.DistributionFunction(0), 0);
    EXPECT_EQ(beta.DistributionFunction(-3), 0);
    EXPECT_EQ(beta.DistributionFunction(1), 1);
    EXPECT_EQ(beta.DistributionFunction(4), 1);
    EXPECT_NEAR(beta.DistributionFunction(0.5L), 0.5L, 1e-10L);
    EXPECT_EQ(beta.IntervalProbability(-5, 5), 1);
    EXPECT_EQ(beta.IntervalProbability(0.3L, 0.3L), 0);
    EXPECT_EQ(beta.IntervalProbability(0.2L, 0.6L), beta.DistributionFunction(0.6L) - beta.DistributionFunction(0.2L));
    // Reversed limits give 0 rather than a negative probability.
    EXPECT_EQ(beta.IntervalProbability(0.6L, 0.2L), 0);
}

TEST(BetaDistribution, QuantileRejectsProbabilitiesOutsideTheUnitInterval) {
    const tBeta_distribution beta(2, 5);
    EXPECT_EQ(RaisedMessage([&] { beta.Quantile(-0.1L); }), "0");
    EXPECT_EQ(RaisedMessage([&] { beta.Quantile(1.5L); }), "1");
    // Probabilities this close to 0 or 1 snap to the end of the support. The unsnapped quantiles
    // would be about 4.5e-7 and 0.9965, so exact equality shows that no search result is returned.
    EXPECT_EQ(beta.Quantile(3e-12L), 0);
    EXPECT_EQ(beta.Quantile(1 - 3e-12L), 1);
    // the range checks come before the tolerance tests
    EXPECT_EQ(RaisedMessage([&] { beta.Quantile(-3e-12L); }), "0");
    EXPECT_EQ(RaisedMessage([&] { beta.Quantile(1 + 3e-12L); }), "1");
}

TEST(BetaDistribution, QuantileInvertsTheDistributionFunction) {
    EXPECT_NEAR(tBeta_distribution(2, 2).Quantile(0.5L), 0.5L, 1e-10L);
    // Mean near the upper end: the first bracket lies wholly above the quantile.
    EXPECT_NEAR(tBeta_distribution(20, 2).Quantile(0.01L), 0.72316L, 1e-5L);
    struct Shape { Real a, b; };
    const Shape shapes[] = {{2, 5}, {20, 2}, {0.5L, 0.5L}, {885.5L, 886.5L}, {0.5L, 2928.5L}, {3000.5L, 822.5L}};
    for (const Shape s : shapes) {
        const tBeta_distribution beta(s.a, s.b);
        // The round trip is compared as a probability, so one tolerance suits both the broad
        // shapes and the sharply peaked ones.
        for (const Real p : {0.01L, 0.025L, 0.5L, 0.9L, 0.975L}) {
            EXPECT_NEAR(beta.DistributionFunction(beta.Quantile(p)), p, 1e-10L) << s.a << ' ' << s.b << ' ' << p;
        }
    }
}

TEST(BetaDistribution, RandomDrawsAreReproducibleAndInsideTheOpenInterval) {
    tBeta_distribution beta(2, 5);
    RandomGeneratorState() = GeneratorSeeds{};
    std::vector<Real> first;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(beta.RandomDraw());
    }
    // Restoring the default seeds must replay the whole sequence, which also requires that the
    // distribution object carries nothing over between draws.
    RandomGeneratorState() = GeneratorSeeds{};
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(beta.RandomDraw(), first[i]) << i;
    }
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](Real x) { return x > 0 && x < 1; }));
}

// The empirical distribution of the draws against the distribution function.
TEST(BetaDistribution, RandomDrawsFollowTheDistribution) {
    struct Shape { Real a, b; };
    const Shape shapes[] = {{2, 5}, {0.5L, 0.5L}, {0.5L, 3}, {4, 0.75L}, {885.5L, 886.5L}};
    // With 20000 draws the limit used below is 1.95 / sqrt(20000), about 0.0138.
    constexpr int draws = 20000;
    for (const Shape s : shapes) {
        tBeta_distribution beta(s.a, s.b);
        std::vector<Real> sample(draws);
        for (Real& x : sample) {
            x = beta.RandomDraw();
        }
        // Sorting makes the index a rank: i of the draws come before sample[i], so the empirical
        // distribution can be read from i alone.
        std::sort(sample.begin(), sample.end());
        Real largestGap = 0;  // Kolmogorov-Smirnov statistic
        for (int i = 0; i < draws; ++i) {
            const Real f = beta.DistributionFunction(sample[i]);
            // The empirical distribution jumps at each draw, so the gap is measured on both sides
            // of the step. At i = 9999 it rises from 0.49995 to 0.5, and checking one side only
            // could miss the largest gap.
            largestGap = std::max({largestGap, std::fabs(f - Real(i) / draws), std::fabs(f - Real(i + 1) / draws)});
        }
        // The 0.1% critical value is about 1.95 / sqrt(n).
        EXPECT_LT(largestGap, 1.95L / std::sqrt(Real{draws})) << s.a << ' ' << s.b;
    }
}

}  // namespace
}  // namespace varnel
