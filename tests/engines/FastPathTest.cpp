// The fast evaluation must give the plain term-by-term limits bit for bit.
#include <gtest/gtest.h>

#include <vector>

#include "CountSweep.hpp"
#include "engines/EvaluationPath.hpp"

namespace varnel {
namespace {

using testing_support::CountSweep;
using testing_support::SampleCounts;
using testing_support::SampleSizes;

// The plain path costs about 50 microseconds per tied case, so the sweep
// keeps the tied counts moderate and adds the largest real case once.
constexpr Real MaxSweptTied = 60;

std::vector<SampleCounts> BitIdentitySweep() {
    std::vector<SampleCounts> sweep;
    for (const Real n : SampleSizes) {
        for (const SampleCounts& c : CountSweep(n)) {
            if (c.at <= MaxSweptTied) {
                sweep.push_back(c);
            }
        }
    }
    // Many different roots in one sample: the count below stepped across it.
    for (Real below = 3; below + 33 <= 758; below += 37) {
        sweep.push_back({758, below, 33});
    }
    // A small sample, where single terms weigh much.
    for (Real below = 0; below <= 100; below += 9) {
        for (const Real at : {0.0L, 3.0L, 40.0L}) {
            if (below + at <= 100) {
                sweep.push_back({100, below, at});
            }
        }
    }
    sweep.push_back({2928, 0, 1147});
    // A user's sample larger than any built-in one, still on the exact path.
    sweep.push_back({10000, 4000, 1000});
    return sweep;
}

class FastPath : public testing::TestWithParam<IntervalMethod> {};

TEST_P(FastPath, GivesThePlainLimitsBitForBit) {
    const IntervalMethod method = GetParam();
    for (const SampleCounts& c : BitIdentitySweep()) {
        for (const Real level : {95.0L, 90.0L}) {
            SCOPED_TRACE(testing_support::Describe(c, level));
            const EngineInput input{c.n, c.below, c.at};
            const IntervalLimits fast = EstimateInterval(EvaluationPath::Fast, method, input, level);
            const IntervalLimits plain = EstimateInterval(EvaluationPath::Plain, method, input, level);
            EXPECT_EQ(fast.lower, plain.lower);
            EXPECT_EQ(fast.upper, plain.upper);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FastPath,
                         testing::Values(IntervalMethod::Bayesian, IntervalMethod::Classical,
                                         IntervalMethod::MidP));

}  // namespace
}  // namespace varnel
