// Limits for normative samples of 1 to 10,000,000 people against the
// reference mixtures: every limit within one search step of the reference
// limit, which the search carried on well past its own steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "CountSweep.hpp"
#include "ReferenceMixture.hpp"
#include "engines/IntervalEngines.hpp"
#include "engines/LimitSearch.hpp"

namespace varnel {
namespace {

using testing_support::Describe;
using testing_support::ReferenceLimit;
using testing_support::ReferenceMixture;
using testing_support::SampleCounts;
using testing_support::SearchStep;
using testing_support::Wide;

// Raw scores run from 0 to 99, and each one gives a candidate row of counts.
constexpr int RawScores = 100;
// Raw scores checked per sample, spread over those with distinct counts.
constexpr std::size_t CheckedScores = 24;

enum class Spread { Uniform, Skewed };

struct Sample {
    Real n;
    Spread spread;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Sample. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Sample& s, std::ostream* os) {
    *os << "N " << static_cast<double>(s.n) << (s.spread == Spread::Skewed ? ", skewed" : ", uniform");
}

// Cumulative counts over the raw scores: uniform, or halving from one raw
// score to the next (half the sample at the lowest score).
Real CountAtOrBelow(const Sample& s, int score) {
    // The last score takes the whole sample whatever the rounding gives, so the counts always end
    // at N.
    if (score >= RawScores - 1) {
        return s.n;
    }
    const Real share = s.spread == Spread::Uniform ? static_cast<Real>(score + 1) / RawScores
                                                   : 1 - std::ldexp(1.0L, -(score + 1));
    // Rounds to whole people, halves upward. A skewed sample of 10 gives 5, 8, 9, 9, 10 for the
    // first five scores, then stays at 10.
    return std::floor(s.n * share + 0.5L);
}

// Turns the cumulative counts into rows of cases below and at each score, drops repeats and thins
// what is left to at most CheckedScores rows.
std::vector<SampleCounts> CheckedCounts(const Sample& s) {
    std::vector<SampleCounts> all;
    Real below = 0;
    for (int score = 0; score < RawScores; ++score) {
        const Real atOrBelow = CountAtOrBelow(s, score);
        const SampleCounts counts{s.n, below, atOrBelow - below};
        // Comparing with the last row alone is enough, because the cumulative count never falls
        // and equal rows are therefore neighbours. A uniform sample of 1 leaves three rows of
        // below and at: 0 and 0, 0 and 1, 1 and 0.
        if (all.empty() || all.back().below != counts.below || all.back().at != counts.at) {
            all.push_back(counts);
        }
        below = atOrBelow;
    }
    if (all.size() <= CheckedScores) {
        return all;
    }
    std::vector<SampleCounts> checked;
    for (std::size_t i = 0; i < CheckedScores; ++i) {
        // Spaces the picks evenly and keeps both the first and the last row. With 100 rows the
        // indices run 0, 4, 8 up to 99. No row is picked twice, since there are more rows than
        // picks here.
        checked.push_back(all[i * (all.size() - 1) / (CheckedScores - 1)]);
    }
    return checked;
}

// The reference limit, searched near the engine's limit when the reference
// mixture brackets it there, over all of [0, 1] otherwise.
Wide ReferenceNear(IntervalMethod method, bool upper, const SampleCounts& c, Real level, Real limit) {
    constexpr int ExtraHalvings = 16;
    const EngineInput input{c.n, c.below, c.at};
    // Must come before any search: in these cases the limit is set by definition and the mixture
    // has no crossing to find. Zero is a valid answer, so only a negative value means that the
    // search decides.
    if (const Wide end = testing_support::ClassicalShortcut(method, upper, input, level); end >= 0) {
        return end;
    }
    const IntervalTargets targets = TargetsForLevel(level);
    const Wide target = upper ? targets.high : targets.low;
    const Wide step = SearchStep(c.n);
    const int halvings = LimitSearchHalvings(c.n) + ExtraHalvings;
    Wide lo = std::max<Wide>(0, limit - 2 * step);
    Wide hi = std::min<Wide>(1, limit + 2 * step);
    // The mixture rises with x, so the crossing lies in the bracket if the target is reached at lo
    // and not yet at hi. An end clipped to 0 or 1 is accepted without evaluating, as no limit lies
    // beyond it.
    const bool bracketed = (lo == 0 || target >= ReferenceMixture(method, upper, input, lo)) &&
                           (hi == 1 || target < ReferenceMixture(method, upper, input, hi));
    // An engine limit more than two steps off lands here. Halving the narrow bracket anyway would
    // only close in on its edge and understate the error.
    if (!bracketed) {
        return ReferenceLimit(method, upper, input, level, halvings);
    }
    // Starting four steps wide, this ends far finer than the engine's step: at 15 engine halvings,
    // 31 more take the width from 2^-13 to 2^-44.
    for (int halving = 0; halving < halvings; ++halving) {
        const Wide mid = (lo + hi) / 2;
        if (target >= ReferenceMixture(method, upper, input, mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2;
}

class SampleSizeReference : public testing::TestWithParam<Sample> {};

TEST_P(SampleSizeReference, EveryLimitWithinOneStepOfTheReference) {
    const Sample& sample = GetParam();
    Wide worst = 0;
    std::string worstCase;
    const std::vector<SampleCounts> checked = CheckedCounts(sample);
    for (std::size_t i = 0; i < checked.size(); ++i) {
        const SampleCounts& c = checked[i];
        // Neighbouring rows alternate between the levels, so both are spread over the whole score
        // range at half the cost.
        const Real level = i % 2 == 0 ? 95 : 90;
        for (const IntervalMethod method :
             {IntervalMethod::Bayesian, IntervalMethod::Classical, IntervalMethod::MidP}) {
            const IntervalLimits limits = EstimateInterval(method, {c.n, c.below, c.at}, level);
            for (const bool upper : {false, true}) {
                const Real limit = upper ? limits.upper : limits.lower;
                const Wide reference = ReferenceNear(method, upper, c, level, limit);
                // Measured in search steps, so the same bound of 1 serves every sample size.
                const Wide error = std::fabs(limit - reference) / SearchStep(c.n);
                const std::string where = Describe(c, level) + ", method " +
                                          std::to_string(static_cast<int>(method)) +
                                          (upper ? ", upper" : ", lower");
                EXPECT_LE(error, 1) << where << ": " << static_cast<double>(limit) << " against "
                                    << static_cast<double>(reference);
                if (error > worst) {
                    worst = error;
                    worstCase = where;
                }
            }
        }
    }
    RecordProperty("worst_error_in_steps", std::to_string(static_cast<double>(worst)));
    std::cout << "worst error " << static_cast<double>(worst) << " steps (" << worstCase << ")\n";
}

INSTANTIATE_TEST_SUITE_P(Engines, SampleSizeReference,
                         testing::Values(Sample{1, Spread::Uniform}, Sample{1, Spread::Skewed},
                                         Sample{10, Spread::Uniform}, Sample{10, Spread::Skewed},
                                         Sample{10000, Spread::Uniform}, Sample{10000, Spread::Skewed},
                                         Sample{100000, Spread::Uniform}, Sample{100000, Spread::Skewed},
                                         Sample{1000000, Spread::Uniform}, Sample{1000000, Spread::Skewed},
                                         Sample{10000000, Spread::Uniform},
                                         Sample{10000000, Spread::Skewed}));

// The cases sit on both sides of the powers of two where the count changes: 1048576 is 2^20 and
// gives 22, one person more gives 23. Above 8192 this keeps a step no wider than 1/(4N).
TEST(LimitSearchHalvings, FifteenUpTo8192PeopleThenTwoMoreThanTheBitsOfN) {
    const std::pair<Real, int> cases[] = {{1, 15},       {2928, 15},    {8192, 15},
                                          {8193, 16},    {100000, 19},  {1000000, 22},
                                          {1048576, 22}, {1048577, 23}, {10000000, 26}};
    for (const auto& [n, halvings] : cases) {
        EXPECT_EQ(LimitSearchHalvings(n), halvings) << "N " << static_cast<double>(n);
    }
}

// A result of the search at sample size n is the centre of its last bracket.
bool IsSearchResult(Real value, Real n) {
    // After h halvings the bracket ends are multiples of 2^-h, so the centre is an odd multiple of
    // 2^-(h+1). Scaled by 2^(h+1) it must be an odd whole number; an even one would be a bracket
    // end.
    const Real scaled = std::ldexp(value, LimitSearchHalvings(n) + 1);
    return value > 0 && value < 1 && scaled == std::floor(scaled) && std::fmod(scaled, 2) == 1;
}

// Intervals of large samples are narrower than 15 halvings resolve near the
// ends: none may collapse, and each must hold its PR.
class LargeSampleIntervals : public testing::TestWithParam<Real> {};

TEST_P(LargeSampleIntervals, NoneCollapsesAndEachHoldsItsRank) {
    const Real n = GetParam();
    std::vector<SampleCounts> rows = testing_support::CountSweep(n);
    for (const Spread spread : {Spread::Uniform, Spread::Skewed}) {
        const std::vector<SampleCounts> checked = CheckedCounts({n, spread});
        rows.insert(rows.end(), checked.begin(), checked.end());
    }
    // The rows next to either end, where the intervals are narrowest.
    for (const Real few : {1, 2, 3}) {
        rows.push_back({n, n - few, 1});
        rows.push_back({n, few, 1});
        rows.push_back({n, n - few, 0});
    }
    for (const SampleCounts& c : rows) {
        // The percentile rank as a proportion, with half of the tied cases counted as below. For N
        // 100000 with 99999 below and 1 at, it is 0.999995. Fifteen halvings could give at most 1
        // - 2^-16, about 0.999985, which is under that rank; 19 halvings reach above it.
        const Real rank = (2 * c.below + c.at) / (2 * c.n);
        for (const Real level : {95.0L, 90.0L}) {
            for (const IntervalMethod method :
                 {IntervalMethod::Bayesian, IntervalMethod::Classical, IntervalMethod::MidP}) {
                SCOPED_TRACE(Describe(c, level) + ", method " + std::to_string(static_cast<int>(method)));
                const auto [lower, upper] = EstimateInterval(method, {c.n, c.below, c.at}, level);
                EXPECT_LT(lower, upper);
                // A rank of exactly 0 or 1 cannot lie strictly inside limits confined to 0 to 1,
                // so those rows are checked only for lower below upper.
                if (rank > 0 && rank < 1) {
                    EXPECT_LT(lower, rank) << static_cast<double>(lower) << " " << static_cast<double>(rank);
                    EXPECT_GT(upper, rank) << static_cast<double>(upper) << " " << static_cast<double>(rank);
                }
                for (const Real limit : {lower, upper}) {
                    // Limits of exactly 0 or 1 are set by definition and are not bracket centres.
                    if (limit != 0 && limit != 1) {
                        EXPECT_TRUE(IsSearchResult(limit, n)) << static_cast<double>(limit);
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LargeSampleIntervals, testing::Values(100000, 1000000, 10000000));

}  // namespace
}  // namespace varnel
