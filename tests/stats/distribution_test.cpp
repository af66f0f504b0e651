// The shared operations of the base classes, seen through a small test
// distribution with an unbounded support.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "raised_message.hpp"
#include "stats/distrib.hpp"

namespace varnel {
namespace {

// Exponential distribution with the rate as its one parameter; optionally
// claims to have no variance, and optionally makes its parameter an integer.
class tTestExponential_distribution final : public tContinuous_distribution {
public:
    explicit tTestExponential_distribution(Real rate, bool integerRate = false)
    {
        ParameterCount = 1;
        Parameters[0] = {0, integerRate, 0, 100};
        SetParameters(rate, 0, 0);
    }

    Real DistributionFunction(Real x) const override
    {
        return x <= 0 ? 0 : 1 - std::exp(-Rate() * x);
    }
    Real Density(Real x) const override { return x < 0 ? 0 : Rate() * std::exp(-Rate() * x); }
    Real Mean() const override { return 1 / Rate(); }
    Real Variance() const override { return 1 / (Rate() * Rate()); }
    bool HasVariance() const override { return withVariance; }

    bool withVariance = true;

private:
    Real Rate() const { return Parameters[0].Value; }
};

TEST(Distribution, SetParametersStoresValuesAndOpensTheSupport) {
    const tTestExponential_distribution d(2);
    EXPECT_EQ(d.Parameters[0].Value, 2);
    EXPECT_EQ(d.SupportLow, -2147483647);
    EXPECT_EQ(d.SupportHigh, 2147483647);
    EXPECT_TRUE(d.InSupport(-2147483647));
    EXPECT_TRUE(d.InSupport(2147483647));
    EXPECT_FALSE(d.InSupport(2147483648.0L));
}

TEST(Distribution, ParameterChecksNameTheBound) {
    tTestExponential_distribution real(1);
    EXPECT_EQ(RaisedMessage([&] { real.SetParameters(0, 0, 0); }), "0");
    EXPECT_EQ(RaisedMessage([&] { real.SetParameters(100, 0, 0); }), "100");
    EXPECT_EQ(real.Parameters[0].Value, 100);  // stored before the check failed
    // An integer-valued parameter: same lower bound, its own upper bound
    // check and a whole-number check with an empty text.
    tTestExponential_distribution integer(1, true);
    EXPECT_EQ(RaisedMessage([&] { integer.SetParameters(-1, 0, 0); }), "0");
    EXPECT_EQ(RaisedMessage([&] { integer.SetParameters(100, 0, 0); }), "100");
    EXPECT_EQ(RaisedMessage([&] { integer.SetParameters(2.5L, 0, 0); }), "");
    EXPECT_TRUE(integer.SetParameters(3.000000000001L, 0, 0));
}

TEST(Distribution, IntervalProbabilityOverAnUnboundedSupport) {
    const tTestExponential_distribution d(1);
    EXPECT_NEAR(d.IntervalProbability(2, 2147483647), std::exp(-2.0L), 1e-15L);
    EXPECT_NEAR(d.IntervalProbability(2, 1e12L), std::exp(-2.0L), 1e-15L);  // cut to the support
    EXPECT_NEAR(d.IntervalProbability(-1e12L, 2), 1 - std::exp(-2.0L), 1e-15L);
    EXPECT_NEAR(d.IntervalProbability(1, 2), std::exp(-1.0L) - std::exp(-2.0L), 1e-15L);
    EXPECT_EQ(d.IntervalProbability(3, 2), 0);  // a negative difference is limited to 0
    EXPECT_EQ(d.PointProbability(1), 0);
}

TEST(Distribution, QuantileExpandsTheBracketWithAndWithoutVariance) {
    for (const bool withVariance : {true, false}) {
        tTestExponential_distribution d(0.5L);
        d.withVariance = withVariance;
        for (const Real p : {1e-9L, 0.01L, 0.5L, 0.99L, 1 - 1e-9L}) {
            EXPECT_NEAR(d.Quantile(p), -std::log(1 - p) / 0.5L, 1e-9L) << p << ' ' << withVariance;
        }
    }
}

TEST(Distribution, StandardDeviationNeedsAVariance) {
    tTestExponential_distribution d(4);
    EXPECT_EQ(d.StandardDeviation(), 0.25L);
    d.withVariance = false;
    EXPECT_EQ(RaisedMessage([&] { d.StandardDeviation(); }), "");
}

TEST(Distribution, RandomDrawInvertsAUniformValue) {
    const tTestExponential_distribution d(1);
    const GeneratorSeeds saved = RandomGeneratorState();
    const Real u = UniformRandom();
    RandomGeneratorState() = saved;
    EXPECT_EQ(d.RandomDraw(), d.Quantile(u));
}

}  // namespace
}  // namespace varnel
