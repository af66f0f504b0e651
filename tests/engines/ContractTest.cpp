// Counts outside the call contract: the library's ArgumentError escapes and
// no limits are returned. Both evaluation paths must fail alike.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engines/EvaluationPath.hpp"
#include "stats/ArgumentChecks.hpp"

namespace varnel {
namespace {

struct FailingCase {
    const char* name;
    IntervalMethod method;
    EngineInput input;
};

// Keeps test listings readable: gtest would otherwise dump the raw bytes.
void PrintTo(const FailingCase& c, std::ostream* os) {
    *os << c.name;
}

const FailingCase FailingCases[] = {
    {"BayesianTooManyTied", IntervalMethod::Bayesian, {100, 90, 20}},
    {"ClassicalTooManyTied", IntervalMethod::Classical, {100, 90, 20}},
    {"MidPTooManyTied", IntervalMethod::MidP, {100, 90, 20}},
    // Lower shortcut taken, then the upper mixture meets a negative shape.
    {"ClassicalShortcutThenFailure", IntervalMethod::Classical, {10, 0, 12}},
    // Fractional counts beyond N: the lower mixture is still valid, the
    // upper one is not, so the call fails after a completed lower search.
    {"ClassicalLowerCompleteThenFailure", IntervalMethod::Classical, {10, 10.5L, 0}},
};

struct Outcome {
    std::string message;
    bool raised = false;
};

Outcome RunEngine(EvaluationPath path, const FailingCase& c) {
    Outcome outcome;
    try {
        static_cast<void>(EstimateInterval(path, c.method, c.input, 95));
    } catch (const ArgumentError& error) {
        outcome.raised = true;
        outcome.message = error.what();
    }
    return outcome;
}

class OutOfContract : public testing::TestWithParam<FailingCase> {};

TEST_P(OutOfContract, RaisesAlikeOnBothPaths) {
    const FailingCase& c = GetParam();
    const Outcome fast = RunEngine(EvaluationPath::Fast, c);
    const Outcome plain = RunEngine(EvaluationPath::Plain, c);
    ASSERT_TRUE(plain.raised);
    ASSERT_TRUE(fast.raised);
    EXPECT_EQ(fast.message, "0");
    EXPECT_EQ(fast.message, plain.message);
}

INSTANTIATE_TEST_SUITE_P(Engines, OutOfContract, testing::ValuesIn(FailingCases),
                         [](const testing::TestParamInfo<FailingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace varnel
