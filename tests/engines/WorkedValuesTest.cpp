// Limits worked out by hand for the three engines. The classical shortcuts
// must be exactly 0 or 1; everything else is checked to 0.00002.
#include <gtest/gtest.h>

#include "engines/IntervalEngines.hpp"

namespace varnel {
namespace {

constexpr Real Tolerance = 0.00002L;

// One row: the inputs n, below, at and level (a percentage, so 95 and not 0.95), then the two
// limits expected, as proportions from 0 to 1.
struct WorkedCase {
    IntervalMethod method;
    Real n, below, at, level;
    Real lower, upper;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of WorkedCase; without it a failing row would be printed as raw bytes.
void PrintTo(const WorkedCase& c, std::ostream* os) {
    *os << "method " << static_cast<int>(c.method) << ", N " << static_cast<double>(c.n) << ", b "
        << static_cast<double>(c.below) << ", k " << static_cast<double>(c.at) << ", L "
        << static_cast<double>(c.level);
}

constexpr IntervalMethod B = IntervalMethod::Bayesian;
constexpr IntervalMethod C = IntervalMethod::Classical;
constexpr IntervalMethod P = IntervalMethod::MidP;

// The classical rows with N 100 stand on both sides of a switch: with 39 at the score a limit is
// exactly 0 or 1, with 40 it is 0.000259 or 0.994186.
const WorkedCase WorkedCases[] = {
    {B, 1771, 885, 60, 95, 0.486710L, 0.546555L},
    {B, 1771, 0, 10, 95, 0.000046L, 0.008011L},
    {B, 758, 0, 0, 95, 0.000015L, 0.003311L},
    {B, 758, 758, 0, 95, 0.996689L, 0.999985L},
    {B, 2928, 0, 1147, 95, 0.009628L, 0.382828L},
    {B, 2928, 1500, 0, 90, 0.497086L, 0.527481L},
    {B, 100, 60, 40, 95, 0.572006L, 0.994125L},

    {C, 1771, 885, 60, 95, 0.486435L, 0.546829L},
    {C, 1771, 0, 10, 95, 0, 0.008377L},
    {C, 758, 0, 0, 95, 0, 0.004868L},
    {C, 758, 758, 0, 95, 0.995132L, 1},
    {C, 100, 0, 39, 95, 0, 0.423691L},
    {C, 100, 0, 40, 95, 0.000259L, 0.433060L},
    {C, 100, 61, 39, 95, 0.576309L, 1},
    {C, 100, 60, 40, 95, 0.566940L, 0.994186L},
    {C, 1771, 1760, 11, 90, 0.991959L, 1},

    {P, 1771, 885, 60, 95, 0.486710L, 0.546555L},
    {P, 1771, 0, 10, 95, 0.000107L, 0.008041L},
    {P, 758, 0, 0, 95, 0.000046L, 0.004868L},
    {P, 758, 758, 0, 95, 0.995132L, 0.999954L},
    {P, 100, 0, 40, 95, 0.007584L, 0.428268L},
    {P, 100, 60, 40, 95, 0.571732L, 0.992416L},
};

void ExpectLimit(Real actual, Real expected) {
    // Both literals are exact in binary, so plain equality works here, and a limit that merely
    // comes close to 0 or 1 fails.
    if (expected == 0 || expected == 1) {
        EXPECT_EQ(actual, expected);
    } else {
        EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected),
                    static_cast<double>(Tolerance));
    }
}

class WorkedValues : public testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedValues, MatchWithinToleranceAndShortcutsExactly) {
    const WorkedCase& c = GetParam();
    const IntervalLimits limits = EstimateInterval(c.method, {c.n, c.below, c.at}, c.level);
    ExpectLimit(limits.lower, c.lower);
    ExpectLimit(limits.upper, c.upper);
}

// Makes one test per row, numbered from 0 in table order, so a row put in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Engines, WorkedValues, testing::ValuesIn(WorkedCases));

}  // namespace
}  // namespace varnel
