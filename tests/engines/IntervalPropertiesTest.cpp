// Properties every limit must have, over counts from the real sample sizes.
#include <gtest/gtest.h>

#include <cmath>

#include "CountSweep.hpp"
#include "engines/IntervalEngines.hpp"

namespace varnel {
namespace {

using testing_support::CountSweep;
using testing_support::SampleCounts;
using testing_support::SampleSizes;

// A result of the limit search is the centre of a bracket of width 2^-15.
bool IsSearchResult(Real value) {
    // In units of 2^-16 the edges of such a bracket are even numbers and its centre is odd. The
    // bracket that starts at 0.5 has edges 32768 and 32770 and centre 32769, so a returned edge is
    // rejected.
    const Real scaled = value * 65536;
    return value > 0 && value < 1 && scaled == std::floor(scaled) && std::fmod(scaled, 2) == 1;
}

struct Shortcuts {
    bool lowerAtZero;
    bool upperAtOne;
};

Shortcuts ExpectedShortcuts(IntervalMethod method, const SampleCounts& c, Real level) {
    // Without shortcuts, both limits must come from the search and so lie strictly between 0 and
    // 1.
    if (method != IntervalMethod::Classical) {
        return {false, false};
    }
    // With k tied cases, the constant-1 term alone contributes 1 / (k + 1) to the lower mixture.
    // At level 95, 39 tied cases give 1 / 40 = 0.025, which is the low target, so the search has
    // no root to find; at level 90 the bound is 1 / 20.
    const Real maxTied = level == 95 ? 39 : 19;
    return {c.below == 0 && c.at <= maxTied, c.below + c.at == c.n && c.at <= maxTied};
}

class IntervalProperties : public testing::TestWithParam<IntervalMethod> {};

TEST_P(IntervalProperties, LimitsAreOrderedSearchResultsOrTheShortcutEnds) {
    const IntervalMethod method = GetParam();
    int shortcutsSeen = 0;
    for (const Real n : SampleSizes) {
        for (const SampleCounts& c : CountSweep(n)) {
            for (const Real level : {95.0L, 90.0L}) {
                SCOPED_TRACE(testing_support::Describe(c, level));
                const auto [lower, upper] = EstimateInterval(method, {c.n, c.below, c.at}, level);
                EXPECT_LE(lower, upper);
                const Shortcuts shortcuts = ExpectedShortcuts(method, c, level);
                // Exactly 0 and 1 are not search results, so the ends need a check of their own.
                if (shortcuts.lowerAtZero) {
                    EXPECT_EQ(lower, 0);
                } else {
                    EXPECT_TRUE(IsSearchResult(lower)) << static_cast<double>(lower);
                }
                if (shortcuts.upperAtOne) {
                    EXPECT_EQ(upper, 1);
                } else {
                    EXPECT_TRUE(IsSearchResult(upper)) << static_cast<double>(upper);
                }
                shortcutsSeen += shortcuts.lowerAtZero + shortcuts.upperAtOne;
            }
        }
    }
    // Fails if the sweep stops reaching the shortcuts, since their checks above would then pass
    // without having run.
    if (method == IntervalMethod::Classical) {
        EXPECT_GT(shortcutsSeen, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, IntervalProperties,
                         testing::Values(IntervalMethod::Bayesian, IntervalMethod::Classical,
                                         IntervalMethod::MidP));

}  // namespace
}  // namespace varnel
