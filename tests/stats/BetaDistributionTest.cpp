/*
 * Checks a beta distribution from its parameters through density, distribution function and
 * quantile to random draws. The constructor and setParameters store the shapes, check them and
 * then derive the fields that the other methods work from, so several tests look at those fields
 * directly. Values with a closed form are compared with it, quantiles are put back through the
 * distribution function, and draws are compared with that function as a whole sample. The draws
 * take their numbers from a generator state that lives outside the distribution object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RaisedMessage.hpp"
#include "stats/ArgumentChecks.hpp"
#include "stats/BetaDistribution.hpp"
#include "stats/SpecialFunctions.hpp"
#include "stats/UniformRandom.hpp"

namespace varnel {
namespace {

TEST(BetaDistribution, ConstructorDescribesTwoShapeParameters) {
    const BetaDistribution beta(2, 3);
    EXPECT_EQ(beta.parameterCount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(beta.parameters[i].integerValued);
        EXPECT_EQ(beta.parameters[i].lowerBound, 0);
        EXPECT_EQ(beta.parameters[i].upperBound, 2147483647);
    }
    EXPECT_EQ(beta.parameters[0].value, 2);
    EXPECT_EQ(beta.parameters[1].value, 3);
    EXPECT_EQ(beta.supportLow, 0);
    EXPECT_EQ(beta.supportHigh, 1);
    EXPECT_EQ(beta.alphaPlusBeta, 5);
    // Exact equality: the stored field must be the very value BetaLogNormaliser returns. The next
    // check compares that value with the mathematics, 4! / (1! 2!) = 12, and so needs a tolerance.
    EXPECT_EQ(beta.logNormaliser, BetaLogNormaliser(2, 3));
    EXPECT_NEAR(beta.logNormaliser, std::log(12.0L), 1e-9L);  // 1 / B(2, 3) = 12
    EXPECT_EQ(RaisedMessage([] { BetaDistribution bad(0, 1); }), "0");
}

TEST(BetaDistribution, DrawScaleDependsOnBothShapesAboveOne) {
    struct Case {
        Real a, b, scale;
    };
    // With both shapes above one, the scale is the root of (2ab - (a + b)) / (a + b - 2), for 2
    // and 3 the root of 7/3. Otherwise it is the smaller shape, as in 0.5 for the pair 0.5 and 3.
    const Case cases[] = {
        {2, 3, std::sqrt((12.0L - 5) / 3)},
        {0.5L, 3, 0.5L},
        {4, 0.75L, 0.75L},
        {1, 1, 1},
    };
    for (const Case& c : cases) {
        const BetaDistribution beta(c.a, c.b);
        EXPECT_NEAR(beta.drawScale, c.scale, 1e-18L) << c.a << ' ' << c.b;
        EXPECT_EQ(beta.drawShift, c.a + beta.drawScale);
    }
}

TEST(BetaDistribution, BadShapesRaiseWithTheBound) {
    struct Case {
        Real a, b;
        const char* message;
    };
    // Both bounds are exclusive, so a shape equal to 0 or to 2147483647 raises. In the last row
    // both shapes are bad and the message is alpha's upper bound, so both checks of alpha come
    // before those of beta.
    const Case cases[] = {
        {0, 1, "0"},
        {1, -2, "0"},
        {2147483647, 1, "2147483647"},
        {1, 2147483647, "2147483647"},
        {-1, 2147483647, "0"},  // alpha is checked first
        {2147483647, 0, "2147483647"},
    };
    for (const Case& c : cases) {
        // Starts from valid shapes, so that the message can only come from setParameters and not
        // from the constructor.
        BetaDistribution beta(0.5L, 0.5L);
        EXPECT_EQ(RaisedMessage([&] { beta.setParameters(c.a, c.b, 0); }), c.message) << c.a << ' ' << c.b;
    }
}

TEST(BetaDistribution, FailedSetParametersKeepsTheDerivedFieldsAndSupport) {
    BetaDistribution beta(2, 3);
    // A full copy taken before the failing call, to compare the derived fields with afterwards.
    const BetaDistribution before = beta;
    // The first shape is valid and the second is not, so the call fails halfway. The 7 goes into a
    // third slot that this two-parameter distribution still stores.
    EXPECT_THROW(beta.setParameters(5, -1, 7), ArgumentError);
    // the descriptors already hold the new values
    EXPECT_EQ(beta.parameters[0].value, 5);
    EXPECT_EQ(beta.parameters[1].value, -1);
    EXPECT_EQ(beta.parameters[2].value, 7);
    // everything derived from them does not
    EXPECT_EQ(beta.alpha, before.alpha);
    EXPECT_EQ(beta.beta, before.beta);
    EXPECT_EQ(beta.logNormaliser, before.logNormaliser);
    EXPECT_EQ(beta.alphaPlusBeta, before.alphaPlusBeta);
    EXPECT_EQ(beta.drawScale, before.drawScale);
    EXPECT_EQ(beta.drawShift, before.drawShift);
    EXPECT_EQ(beta.supportLow, 0);
    EXPECT_EQ(beta.supportHigh, 1);
    // The distribution function still answers for shapes 2 and 3, although the descriptors now say
    // 5 and -1.
    EXPECT_EQ(beta.distributionFunction(0.3L), before.distributionFunction(0.3L));
    // and a later valid call replaces all of them
    EXPECT_TRUE(beta.setParameters(5, 1, 0));
    EXPECT_EQ(beta.parameters[2].value, 0);
    EXPECT_EQ(beta.alpha, 5);
    EXPECT_EQ(beta.beta, 1);
    // One shape is not above one, so the scale is the smaller of 5 and 1.
    EXPECT_EQ(beta.drawScale, 1);
}

TEST(BetaDistribution, InSupportIncludesAnEndOnlyWhereItsShapeIsAtLeastOne) {
    struct Case {
        Real a, b, x;
        bool expected;
    };
    // The density grows without limit at an end whose shape is below one, and that end is left
    // out. With shapes 2 and 0.9 the point 1 is outside, while 1e-300 with shapes of 0.5 is
    // inside, being just past the end.
    const Case cases[] = {
        {0.5L, 0.5L, 0, false},   {0.5L, 0.5L, 1, false}, {0.5L, 0.5L, 1e-300L, true},
        {0.5L, 0.5L, 0.5L, true}, {1, 3, 0, true},        {1, 3, 1, true},
        {2, 0.9L, 1, false},      {0.99L, 2, 0, false},   {2, 2, -1e-300L, false},
        {2, 2, 1.2L, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BetaDistribution(c.a, c.b).inSupport(c.x), c.expected) << c.a << ' ' << c.b << ' ' << c.x;
    }
}

TEST(BetaDistribution, DensityValues) {
    struct Case {
        Real a, b, x, expected;
    };
    // With shapes 1 and 3 the density is 3 (1 - x)^2, which gives 3 at 0. With 2 and 1 it is 2x,
    // which gives 2 at 1. For shapes of 0.5 the point 0 is outside the support, so the result is 0
    // where the formula would have no finite value.
    const Case cases[] = {
        {1, 3, 0, 3},       {2, 1, 1, 2},  // the finite ends
        {2, 3, 1.2L, 0},    {0.5L, 0.5L, 1.2L, 0}, {2, 3, -0.1L, 0},
        {0.5L, 0.5L, 0, 0}, {2, 3, 1, 0},          {2, 3, 0.5L, 1.5L},  // 12 x (1 - x)^2
        {1, 1, 0.3L, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(BetaDistribution(c.a, c.b).density(c.x), c.expected, 1e-9L)
            << c.a << ' ' << c.b << ' ' << c.x;
    }
}

TEST(BetaDistribution, MomentsOfTwoThree) {
    // The mean is 2 / 5 = 0.4 and the variance is 2 * 3 / (5^2 * 6) = 0.04, whose root is 0.2.
    const BetaDistribution beta(2, 3);
    EXPECT_NEAR(beta.mean(), 0.4L, 1e-18L);
    EXPECT_NEAR(beta.variance(), 0.04L, 1e-18L);
    EXPECT_NEAR(beta.standardDeviation(), 0.2L, 1e-18L);
    EXPECT_TRUE(beta.hasMean());
    EXPECT_TRUE(beta.hasVariance());
}

TEST(BetaDistribution, DistributionAndIntervalProbability) {
    const BetaDistribution beta(0.5L, 0.5L);
    EXPECT_EQ(beta.distributionFunction(0), 0);
    EXPECT_EQ(beta.distributionFunction(-3), 0);
    EXPECT_EQ(beta.distributionFunction(1), 1);
    EXPECT_EQ(beta.distributionFunction(4), 1);
    EXPECT_NEAR(beta.distributionFunction(0.5L), 0.5L, 1e-10L);
    // Limits beyond the support cover all of it, so the result is exactly 1.
    EXPECT_EQ(beta.intervalProbability(-5, 5), 1);
    EXPECT_EQ(beta.intervalProbability(0.3L, 0.3L), 0);
    EXPECT_EQ(beta.intervalProbability(0.2L, 0.6L),
              beta.distributionFunction(0.6L) - beta.distributionFunction(0.2L));
    // Reversed limits would give a negative difference; the result is 0 instead.
    EXPECT_EQ(beta.intervalProbability(0.6L, 0.2L), 0);
}

TEST(BetaDistribution, QuantileRejectsProbabilitiesOutsideTheUnitInterval) {
    const BetaDistribution beta(2, 5);
    EXPECT_EQ(RaisedMessage([&] { beta.quantile(-0.1L); }), "0");
    EXPECT_EQ(RaisedMessage([&] { beta.quantile(1.5L); }), "1");
    // A probability this close to 0 or 1 gives the end of the support itself, with no search
    // error, hence the exact comparison.
    EXPECT_EQ(beta.quantile(3e-12L), 0);
    EXPECT_EQ(beta.quantile(1 - 3e-12L), 1);
    // the range checks come before the tolerance tests
    EXPECT_EQ(RaisedMessage([&] { beta.quantile(-3e-12L); }), "0");
    EXPECT_EQ(RaisedMessage([&] { beta.quantile(1 + 3e-12L); }), "1");
}

TEST(BetaDistribution, QuantileInvertsTheDistributionFunction) {
    EXPECT_NEAR(BetaDistribution(2, 2).quantile(0.5L), 0.5L, 1e-10L);
    // mean near the upper end: the first bracket lies wholly above the quantile.
    EXPECT_NEAR(BetaDistribution(20, 2).quantile(0.01L), 0.72316L, 1e-5L);
    struct Shape {
        Real a, b;
    };
    // Covers a left-skewed shape, a narrow peak and one crowded against 0, where the mean of 0.5
    // and 2928.5 is about 0.00017. Comparing probabilities instead of points needs no table of
    // known quantiles.
    const Shape shapes[] = {{2, 5},           {20, 2},         {0.5L, 0.5L},
                            {885.5L, 886.5L}, {0.5L, 2928.5L}, {3000.5L, 822.5L}};
    for (const Shape s : shapes) {
        const BetaDistribution beta(s.a, s.b);
        for (const Real p : {0.01L, 0.025L, 0.5L, 0.9L, 0.975L}) {
            EXPECT_NEAR(beta.distributionFunction(beta.quantile(p)), p, 1e-10L)
                << s.a << ' ' << s.b << ' ' << p;
        }
    }
}

TEST(BetaDistribution, RandomDrawsAreReproducibleAndInsideTheOpenInterval) {
    BetaDistribution beta(2, 5);
    // The generator state is shared by all distributions, so it is set to the default seeds before
    // each run. Without the second reset the sequence would simply continue and the values would
    // differ.
    RandomGeneratorState() = GeneratorSeeds{};
    std::vector<Real> first;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(beta.randomDraw());
    }
    RandomGeneratorState() = GeneratorSeeds{};
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(beta.randomDraw(), first[i]) << i;
    }
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](Real x) { return x > 0 && x < 1; }));
}

// The empirical distribution of the draws against the distribution function.
TEST(BetaDistribution, RandomDrawsFollowTheDistribution) {
    struct Shape {
        Real a, b;
    };
    // The shapes cover both kinds of draw scale: both shapes above one, and at least one of them
    // below.
    const Shape shapes[] = {{2, 5}, {0.5L, 0.5L}, {0.5L, 3}, {4, 0.75L}, {885.5L, 886.5L}};
    constexpr int Draws = 20000;
    for (const Shape s : shapes) {
        BetaDistribution beta(s.a, s.b);
        std::vector<Real> sample(Draws);
        for (Real& x : sample) {
            x = beta.randomDraw();
        }
        // The sample has to be in order, because the index of a value then tells how many draws
        // lie below it.
        std::sort(sample.begin(), sample.end());
        Real largestGap = 0;  // Kolmogorov-Smirnov statistic
        for (int i = 0; i < Draws; ++i) {
            const Real f = beta.distributionFunction(sample[i]);
            // The empirical function jumps at each draw from i/n to (i+1)/n, so the largest gap
            // can lie on either side of the jump. The smallest draw, for example, is compared with
            // 0 and with 1/20000. For this sample size the limit below is about 0.0138.
            largestGap =
                std::max({largestGap, std::fabs(f - Real(i) / Draws), std::fabs(f - Real(i + 1) / Draws)});
        }
        // The 0.1% critical value is about 1.95 / sqrt(n).
        EXPECT_LT(largestGap, 1.95L / std::sqrt(Real{Draws})) << s.a << ' ' << s.b;
    }
}

}  // namespace
}  // namespace varnel
