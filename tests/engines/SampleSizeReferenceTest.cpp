// Limits for normative samples of 1 to 10,000,000 people against the
// reference mixtures: every limit within one search step of the reference
// limit, which the search carried on well past its own steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "CountSweep.hpp"
#include "ReferenceMixture.hpp"
#include "engines/IntervalEngines.hpp"

namespace varnel {
namespace {

using testing_support::Describe;
using testing_support::ReferenceLimit;
using testing_support::ReferenceMixture;
using testing_support::SampleCounts;
using testing_support::SearchStep;
using testing_support::Wide;

constexpr int RawScores = 100;
// Raw scores checked per sample, spread over those with distinct counts.
constexpr std::size_t CheckedScores = 24;

enum class Spread { Uniform, Skewed };

struct Sample {
    Real n;
    Spread spread;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Sample.
void PrintTo(const Sample& s, std::ostream* os) {
    *os << "N " << static_cast<double>(s.n) << (s.spread == Spread::Skewed ? ", skewed" : ", uniform");
}

// Cumulative counts over the raw scores: uniform, or halving from one raw
// score to the next (half the sample at the lowest score).
Real CountAtOrBelow(const Sample& s, int score) {
    // The last raw score takes the whole sample, so the counts end at n without relying on the
    // share's rounding.
    if (score >= RawScores - 1) {
        return s.n;
    }
    // The uniform share grows by 0.01 a score; the skewed one runs 0.5, 0.75, 0.875.
    const Real share = s.spread == Spread::Uniform ? static_cast<Real>(score + 1) / RawScores
                                                   : 1 - std::ldexp(1.0L, -(score + 1));
    // Rounds to whole people: a skewed sample of 10 gives 5, 8, 9, 9, 10 and then stays at 10.
    return std::floor(s.n * share + 0.5L);
}

// Turns the cumulative counts into pairs of below and tied, drops repeats and thins out what
// remains. The skewed sample of 10 leaves six pairs: (0, 5), (5, 3), (8, 1), (9, 0), (9, 1) and
// (10, 0).
std::vector<SampleCounts> CheckedCounts(const Sample& s) {
    std::vector<SampleCounts> all;
    Real below = 0;
    for (int score = 0; score < RawScores; ++score) {
        const Real atOrBelow = CountAtOrBelow(s, score);
        const SampleCounts counts{s.n, below, atOrBelow - below};
        // Looking at the previous pair is enough: the count below never falls, so equal pairs can
        // only follow each other.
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
        // Spreads the picks evenly and always includes both ends: of 100 pairs it takes 0, 4, 8
        // and so on up to 99. As there are more pairs than picks here, no index comes twice.
        checked.push_back(all[i * (all.size() - 1) / (CheckedScores - 1)]);
    }
    return checked;
}

// The reference limit, searched near the engine's limit when the reference
// mixture brackets it there, over all of [0, 1] otherwise.
Wide ReferenceNear(IntervalMethod method, bool upper, const SampleCounts& c, Real level, Real limit) {
    constexpr int ExtraHalvings = 16;
    const EngineInput input{c.n, c.below, c.at};
    // A negative value means that the search decides; 0 is itself a valid end, hence >= 0.
    if (const Wide end = testing_support::ClassicalShortcut(method, upper, input, level); end >= 0) {
        return end;
    }
    const IntervalTargets targets = TargetsForLevel(level);
    const Wide target = upper ? targets.high : targets.low;
    // Two steps either way are enough for a limit that passes, as it may be at most one step off.
    // The bracket is cut off at 0 and 1, where the beta functions end.
    Wide lo = std::max<Wide>(0, limit - 2 * SearchStep);
    Wide hi = std::min<Wide>(1, limit + 2 * SearchStep);
    // The mixture rises with x, so the root lies inside when the target is not below it at lo and
    // is below it at hi. An end at 0 or 1 needs no evaluation.
    const bool bracketed = (lo == 0 || target >= ReferenceMixture(method, upper, input, lo)) &&
                           (hi == 1 || target < ReferenceMixture(method, upper, input, hi));
    // A limit further off is measured against a full search. Halving a bracket without the root
    // would end at one of its edges and report the error as about two steps, however large it is.
    if (!bracketed) {
        return ReferenceLimit(method, upper, input, level, LimitSearchHalvings + ExtraHalvings);
    }
    // The start is at most four steps wide, so this many halvings leave a bracket far narrower
    // than the step by which errors are judged.
    for (int halving = 0; halving < LimitSearchHalvings + ExtraHalvings; ++halving) {
        const Wide mid = (lo + hi) / 2;
        // Equality moves lo up, the same tie rule as in ReferenceLimit, so both routes close in on
        // the same root.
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
        // Alternating the levels covers both at half the cost.
        const Real level = i % 2 == 0 ? 95 : 90;
        for (const IntervalMethod method :
             {IntervalMethod::Bayesian, IntervalMethod::Classical, IntervalMethod::MidP}) {
            const IntervalLimits limits = EstimateInterval(method, {c.n, c.below, c.at}, level);
            for (const bool upper : {false, true}) {
                const Real limit = upper ? limits.upper : limits.lower;
                const Wide reference = ReferenceNear(method, upper, c, level, limit);
                // Errors are counted in search steps, which makes the bound below 1 for any sample
                // size.
                const Wide error = std::fabs(limit - reference) / SearchStep;
                const std::string where = Describe(c, level) + ", method " +
                                          std::to_string(static_cast<int>(method)) +
                                          (upper ? ", upper" : ", lower");
                // The engine returns the centre of its last bracket, so a root inside that bracket
                // is at most half a step away. The other half leaves room for a comparison that
                // rounding tips the wrong way next to the root.
                EXPECT_LE(error, 1) << where << ": " << static_cast<double>(limit) << " against "
                                    << static_cast<double>(reference);
                if (error > worst) {
                    worst = error;
                    worstCase = where;
                }
            }
        }
    }
    // Puts the worst error into gtest's report, so that a shrinking margin can be seen while the
    // test still passes.
    RecordProperty("worst_error_in_steps", std::to_string(static_cast<double>(worst)));
    std::cout << "worst error " << static_cast<double>(worst) << " steps (" << worstCase << ")\n";
}

// A sample of one person is the smallest case, with at most one tied case; the skewed samples put
// about half of the people into a single tie, which gives the longest mixtures.
INSTANTIATE_TEST_SUITE_P(Engines, SampleSizeReference,
                         testing::Values(Sample{1, Spread::Uniform}, Sample{1, Spread::Skewed},
                                         Sample{10, Spread::Uniform}, Sample{10, Spread::Skewed},
                                         Sample{10000, Spread::Uniform}, Sample{10000, Spread::Skewed},
                                         Sample{1000000, Spread::Uniform}, Sample{1000000, Spread::Skewed},
                                         Sample{10000000, Spread::Uniform},
                                         Sample{10000000, Spread::Skewed}));

}  // namespace
}  // namespace varnel
