// Counts outside the call contract: the library's ArgumentError escapes, and
// the outputs hold what each engine had written by then. Both evaluation paths
// must fail alike.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engines/EvaluationPath.hpp"
#include "stats/ArgumentChecks.hpp"

namespace varnel {
namespace {

constexpr Real Untouched = 0.625L;

struct FailingCase {
    const char* name;
    IntervalMethod method;
    Real n, below, at;
    Real lower, upper;  // outputs after the failure; NaN: a completed limit
};

// Keeps test listings readable: gtest would otherwise dump the raw bytes.
void PrintTo(const FailingCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr Real Completed = std::numeric_limits<Real>::quiet_NaN();

const FailingCase FailingCases[] = {
    // The Bayesian engine writes nothing before both limits are known.
    {"BayesianTooManyTied", IntervalMethod::Bayesian, 100, 90, 20, Untouched, Untouched},
    // The others start by writing 0 to both outputs.
    {"ClassicalTooManyTied", IntervalMethod::Classical, 100, 90, 20, 0, 0},
    {"MidPTooManyTied", IntervalMethod::MidP, 100, 90, 20, 0, 0},
    // Lower shortcut taken, then the upper mixture meets a negative shape.
    {"ClassicalShortcutThenFailure", IntervalMethod::Classical, 10, 0, 12, 0, 0},
    // Fractional counts beyond N: the lower mixture is still valid, the
    // upper one is not, so the lower limit is complete when the call fails.
    {"ClassicalLowerCompleteThenFailure", IntervalMethod::Classical, 10, 10.5L, 0, Completed, 0},
};

struct Outcome {
    Real lower = Untouched;
    Real upper = Untouched;
    std::string message;
    bool raised = false;
};

Outcome RunEngine(EvaluationPath path, const FailingCase& c) {
    Outcome outcome;
    try {
        EstimateInterval(path, c.method, outcome.lower, outcome.upper, c.n, c.below, c.at, 95);
    } catch (const ArgumentError& error) {
        outcome.raised = true;
        outcome.message = error.what();
    }
    return outcome;
}

void ExpectOutput(Real actual, Real expected) {
    if (std::isnan(expected)) {
        EXPECT_GT(actual, 0);
        EXPECT_LT(actual, 1);
    } else {
        EXPECT_EQ(actual, expected);
    }
}

class OutOfContract : public testing::TestWithParam<FailingCase> {};

TEST_P(OutOfContract, RaisesWithTheOutputsWrittenSoFar) {
    const FailingCase& c = GetParam();
    const Outcome fast = RunEngine(EvaluationPath::Fast, c);
    const Outcome plain = RunEngine(EvaluationPath::Plain, c);
    ASSERT_TRUE(plain.raised);
    ASSERT_TRUE(fast.raised);
    EXPECT_EQ(fast.message, "0");
    EXPECT_EQ(fast.message, plain.message);
    ExpectOutput(plain.lower, c.lower);
    ExpectOutput(plain.upper, c.upper);
    EXPECT_EQ(fast.lower, plain.lower);
    EXPECT_EQ(fast.upper, plain.upper);
}

INSTANTIATE_TEST_SUITE_P(Engines, OutOfContract, testing::ValuesIn(FailingCases),
                         [](const testing::TestParamInfo<FailingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace varnel
