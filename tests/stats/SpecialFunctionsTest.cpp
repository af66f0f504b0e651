/*
 * Checks the log-gamma series, the continued fraction and the incomplete beta function built on
 * them. Known identities and std::lgamma give the expected values for ordinary input, while exact
 * comparisons pin down which branch is taken and in what order it is evaluated. Arithmetic faults
 * inside the calculation must end in the value 1, and underflow must not be mistaken for such a
 * fault. The last test ties BetaDistribution to the same results, bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "stats/BetaDistribution.hpp"
#include "stats/SpecialFunctions.hpp"

namespace varnel {
namespace {

constexpr Real NaN = std::numeric_limits<Real>::quiet_NaN();

TEST(LnGamma, MatchesTheSeriesWithoutConstantTerm) {
    // The missing constant term shows as a small offset at 1.
    EXPECT_NEAR(LnGamma(1), -4.6e-12L, 0.1e-12L);
    // The gamma function of one half is the square root of pi, and the logarithm of that is about
    // 0.5724.
    EXPECT_NEAR(LnGamma(0.5L), 0.57236494292L, 1e-11L);
    for (const Real x : {0.5L, 1.5L, 2.0L, 7.25L, 100.0L, 885.5L, 3000.5L, 6002.0L}) {
        EXPECT_NEAR(LnGamma(x), std::lgamma(x), 1e-9L) << x;
    }
}

TEST(IncompleteBeta, OutsideTheOpenIntervalGivesZeroOrOne) {
    struct Case {
        Real x, a, b, expected;
    };
    const Case cases[] = {
        {0, 2, 3, 0},          {-0.3L, 2, 3, 0}, {-1e300L, 0.5L, 0.5L, 0}, {1, 2, 3, 1}, {1.7L, 2, 3, 1},
        {1, 0.5L, 3000.5L, 1}, {0, -1, NaN, 0},  {1, NaN, -1, 1},  // shapes are not looked at
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IncompleteBeta(c.x, c.a, c.b), c.expected) << c.x << ' ' << c.a << ' ' << c.b;
    }
}

TEST(IncompleteBeta, UniformAndSymmetricShapes) {
    // With both shapes 1 the distribution is uniform and the function returns x itself. With two
    // equal shapes it is symmetric, so the value at 0.5 is one half.
    for (const Real x : {1e-9L, 0.05L, 0.3L, 0.5L, 0.77L, 0.999999L}) {
        EXPECT_NEAR(IncompleteBeta(x, 1, 1), x, 1e-10L) << x;
    }
    for (const Real a : {0.5L, 1.0L, 2.5L, 10.0L, 99.5L, 885.5L, 1500.0L, 3000.0L}) {
        EXPECT_NEAR(IncompleteBeta(0.5L, a, a), 0.5L, 1e-10L) << a;
    }
}

TEST(IncompleteBeta, SymmetryRelationHolds) {
    struct Shape {
        Real a, b;
    };
    for (const Shape s : {Shape{2, 5}, Shape{0.5L, 1000.5L}, Shape{3000.5L, 822.5L}, Shape{40, 41}}) {
        // 0.7858 lies close to the mean of the shapes 3000.5 and 822.5, about 0.7849, where the
        // function climbs steeply and errors show most.
        for (const Real x : {0.001L, 0.2L, 0.5L, 0.7858L, 0.95L}) {
            EXPECT_NEAR(IncompleteBeta(x, s.a, s.b), 1 - IncompleteBeta(1 - x, s.b, s.a), 1e-10L)
                << x << ' ' << s.a << ' ' << s.b;
        }
    }
}

// The two branches written out in the order the library evaluates them.
Real FirstBranch(Real x, Real a, Real b) {
    // The grouping of the sum is deliberate: floating-point addition depends on order, and the
    // results are compared for exact equality.
    const Real bt = std::exp((BetaLogNormaliser(a, b) + a * std::log(x)) + b * std::log(1 - x));
    return bt * BetaContinuedFraction(x, a, b) / a;
}

Real SecondBranch(Real x, Real a, Real b) {
    const Real bt = std::exp((BetaLogNormaliser(a, b) + a * std::log(x)) + b * std::log(1 - x));
    // The factor bt stays the same when a and x trade places with b and 1 - x, so only the
    // fraction and the divisor are mirrored.
    return 1 - bt * BetaContinuedFraction(1 - x, b, a) / b;
}

TEST(IncompleteBeta, TheSymmetryBranchStartsExactlyAtTheSwitchPoint) {
    struct Shape {
        Real a, b;
    };
    for (const Shape s : {Shape{1, 2}, Shape{2, 5}, Shape{0.5L, 2928.5L}, Shape{885.5L, 886.5L}}) {
        const Real at = (s.a + 1) / (s.a + s.b + 2);
        // This is the nearest representable value below the switch point, so the two checks leave
        // no value between them. For shapes 1 and 2 the switch point is 2 / 5 = 0.4, and 0.4
        // itself already belongs to the second branch.
        const Real below = std::nextafter(at, Real{0});
        EXPECT_EQ(IncompleteBeta(at, s.a, s.b), SecondBranch(at, s.a, s.b)) << s.a << ' ' << s.b;
        EXPECT_EQ(IncompleteBeta(below, s.a, s.b), FirstBranch(below, s.a, s.b)) << s.a << ' ' << s.b;
    }
}

TEST(IncompleteBeta, ArithmeticFaultsGiveOne) {
    struct Case {
        Real x, a, b;
    };
    const Case cases[] = {
        {0.5L, 0, 2},  // division by zero inside the log-gamma series
        {0.5L, NaN, 2}, {0.5L, 2, NaN},
        {NaN, 2, 3},    {0.3L, -3, 0.5L},  // a zero denominator inside the continued fraction
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IncompleteBeta(c.x, c.a, c.b), 1) << c.x << ' ' << c.a << ' ' << c.b;
    }
    // The same zero denominator with a finite normaliser, and an overflowing exp.
    EXPECT_EQ(IncompleteBetaWithLogNormaliser(0.3L, -3, 0.5L, 0), 1);
    EXPECT_EQ(IncompleteBetaWithLogNormaliser(0.5L, 2, 2, 1e6L), 1);
}

TEST(BetaContinuedFraction, EndsOnAFaultInsteadOfLoopingForever) {
    // The fraction itself hands back an infinity or NaN; turning that into 1 is left to the
    // incomplete beta function. What matters here is also that the call returns at all.
    EXPECT_FALSE(std::isfinite(BetaContinuedFraction(0.3L, -3, 0.5L)));
    EXPECT_FALSE(std::isfinite(BetaContinuedFraction(0.3L, NaN, 2)));
}

TEST(IncompleteBeta, UnderflowIsNoFault) {
    // x^a underflows to zero: the result is zero, not the fault value 1.
    EXPECT_EQ(IncompleteBeta(1e-300L, 1e6L, 2), 0);
    EXPECT_EQ(IncompleteBeta(1e-300L, 3000.5L, 822.5L), 0);
}

TEST(IncompleteBeta, StaysInTheUnitIntervalForExtremeShapes) {
    // The shapes run from 0.001 to a million, and the mean and the switch point of each pair join
    // the fixed points below.
    const Real shapes[] = {1e-3L, 0.5L, 1, 3, 50, 3000.5L, 1e5L, 1e6L};
    for (const Real a : shapes) {
        for (const Real b : shapes) {
            std::vector<Real> xs = {1e-300L, 1e-20L, 1e-5L, 0.3L, 0.5L, 0.7L, 1 - 1e-5L, 1 - 1e-16L};
            xs.push_back(a / (a + b));
            xs.push_back((a + 1) / (a + b + 2));
            for (const Real x : xs) {
                const Real r = IncompleteBeta(x, a, b);
                // A NaN fails both comparisons, so it is reported as well.
                EXPECT_TRUE(r >= 0 && r <= 1) << "I(" << x << "; " << a << ", " << b << ") = " << r;
            }
        }
    }
}

TEST(IncompleteBeta, BetaDistributionFunctionIsBitIdentical) {
    // One object serves all shapes, so a derived field left over from the previous pair would show
    // up as a difference.
    BetaDistribution beta(0.5L, 0.5L);
    const Real shapes[] = {0.5L, 1, 1.5L, 7, 822.5L, 885.5L, 886.5L, 2928.5L, 3000.5L};
    for (const Real a : shapes) {
        for (const Real b : shapes) {
            const Real mean = a / (a + b);
            // For a mean close to 1, such as that of 3000.5 and 0.5, the point one percent above
            // it lies beyond 1, and both functions must then agree on 1.
            for (const Real x : {1e-7L, 0.01L, 0.25L, mean * 0.99L, mean, mean * 1.01L, 0.5L, 0.9L, 0.999L}) {
                beta.setParameters(a, b, 0);
                ASSERT_EQ(beta.distributionFunction(x), IncompleteBeta(x, a, b))
                    << "x " << x << " a " << a << " b " << b;
            }
        }
    }
}

}  // namespace
}  // namespace varnel
