// The shared operations of the base classes, seen through a small test
// distribution with an unbounded support.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RaisedMessage.hpp"
#include "stats/Distribution.hpp"
#include "stats/UniformRandom.hpp"

namespace varnel {
namespace {

// Exponential distribution with the rate as its one parameter; optionally
// claims to have no variance, and optionally makes its parameter an integer.
class TestExponentialDistribution final : public ContinuousDistribution {
public:
    explicit TestExponentialDistribution(Real rate, bool integerRate = false) {
        parameterCount = 1;
        parameters[0] = {0, integerRate, 0, 100};
        setParameters(rate, 0, 0);
    }

    Real distributionFunction(Real x) const override { return x <= 0 ? 0 : 1 - std::exp(-rate() * x); }
    Real density(Real x) const override { return x < 0 ? 0 : rate() * std::exp(-rate() * x); }
    Real mean() const override { return 1 / rate(); }
    Real variance() const override { return 1 / (rate() * rate()); }
    bool hasVariance() const override { return withVariance; }

    bool withVariance = true;

private:
    Real rate() const { return parameters[0].value; }
};

TEST(Distribution, SetParametersStoresValuesAndOpensTheSupport) {
    const TestExponentialDistribution d(2);
    EXPECT_EQ(d.parameters[0].value, 2);
    EXPECT_EQ(d.supportLow, -2147483647);
    EXPECT_EQ(d.supportHigh, 2147483647);
    EXPECT_TRUE(d.inSupport(-2147483647));
    EXPECT_TRUE(d.inSupport(2147483647));
    EXPECT_FALSE(d.inSupport(2147483648.0L));
}

TEST(Distribution, ParameterChecksNameTheBound) {
    TestExponentialDistribution real(1);
    EXPECT_EQ(RaisedMessage([&] { real.setParameters(0, 0, 0); }), "0");
    EXPECT_EQ(RaisedMessage([&] { real.setParameters(100, 0, 0); }), "100");
    EXPECT_EQ(real.parameters[0].value, 100);  // stored before the check failed
    // An integer-valued parameter: same lower bound, its own upper bound
    // check and a whole-number check with an empty text.
    TestExponentialDistribution integer(1, true);
    EXPECT_EQ(RaisedMessage([&] { integer.setParameters(-1, 0, 0); }), "0");
    EXPECT_EQ(RaisedMessage([&] { integer.setParameters(100, 0, 0); }), "100");
    EXPECT_EQ(RaisedMessage([&] { integer.setParameters(2.5L, 0, 0); }), "");
    EXPECT_TRUE(integer.setParameters(3.000000000001L, 0, 0));
}

TEST(Distribution, IntervalProbabilityOverAnUnboundedSupport) {
    const TestExponentialDistribution d(1);
    EXPECT_NEAR(d.intervalProbability(2, 2147483647), std::exp(-2.0L), 1e-15L);
    EXPECT_NEAR(d.intervalProbability(2, 1e12L), std::exp(-2.0L), 1e-15L);  // cut to the support
    EXPECT_NEAR(d.intervalProbability(-1e12L, 2), 1 - std::exp(-2.0L), 1e-15L);
    EXPECT_NEAR(d.intervalProbability(1, 2), std::exp(-1.0L) - std::exp(-2.0L), 1e-15L);
    EXPECT_EQ(d.intervalProbability(3, 2), 0);  // a negative difference is limited to 0
    EXPECT_EQ(d.pointProbability(1), 0);
}

TEST(Distribution, QuantileExpandsTheBracketWithAndWithoutVariance) {
    for (const bool withVariance : {true, false}) {
        TestExponentialDistribution d(0.5L);
        d.withVariance = withVariance;
        for (const Real p : {1e-9L, 0.01L, 0.5L, 0.99L, 1 - 1e-9L}) {
            EXPECT_NEAR(d.quantile(p), -std::log(1 - p) / 0.5L, 1e-9L) << p << ' ' << withVariance;
        }
    }
}

TEST(Distribution, StandardDeviationNeedsAVariance) {
    TestExponentialDistribution d(4);
    EXPECT_EQ(d.standardDeviation(), 0.25L);
    d.withVariance = false;
    EXPECT_EQ(RaisedMessage([&] { d.standardDeviation(); }), "");
}

TEST(Distribution, RandomDrawInvertsAUniformValue) {
    const TestExponentialDistribution d(1);
    const GeneratorSeeds saved = RandomGeneratorState();
    const Real u = UniformRandom();
    RandomGeneratorState() = saved;
    EXPECT_EQ(d.randomDraw(), d.quantile(u));
}

}  // namespace
}  // namespace varnel
