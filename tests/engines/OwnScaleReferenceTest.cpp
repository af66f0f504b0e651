// A questionnaire of the user's own, counted into norms as every front end
// counts a sample: its conversion table agrees with the reference mixtures,
// every limit within one search step, for each method, level and group.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ReferenceMixture.hpp"
#include "scoring/ConversionTable.hpp"
#include "study/NormsSampleCounter.hpp"

namespace varnel {
namespace {

using testing_support::ReferenceLimit;
using testing_support::SearchStep;
using testing_support::Wide;

// Two subscales (0-27 and 0-15) and their total, in two groups of unequal
// size and spread; a few rows blank. The scores come from a fixed
// generator, so the sample is the same on every run.
SharedScale CountedQuestionnaire() {
    NormsBuildArguments arguments;
    arguments.subscales = {{"worry", "Worry", 0, 27}, {"sleep", "Sleep", 0, 15}};
    arguments.composite = NormsCompositeArgument{"total", "Total"};
    arguments.title = "Sleep & Worry";
    arguments.groupColumn = "sex";
    NormsSampleCounter counter(arguments, {"id", "worry", "sleep", "sex"});
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t below) {
        state = state * 1664525U + 1013904223U;
        return (state >> 8) % below;
    };
    for (int person = 0; person < 900; ++person) {
        const bool female = person % 3 != 0;
        const double worry = female ? next(28) : std::min<std::uint32_t>(27, next(10) + next(10));
        const bool blank = person % 41 == 0;
        const std::vector<NormsScoreCell> scores{
            NormsScoreCell::of(worry),
            blank ? NormsScoreCell::missing() : NormsScoreCell::of(static_cast<double>(next(16)))};
        counter.addRow(scores, NormsGroupCell{false, female ? "f" : "m", std::nullopt});
    }
    return BuildNormsFile(counter, "questionnaire.json").scale;
}

TEST(OwnScaleReference, EveryLimitOfTheTableWithinOneStepOfTheReference) {
    const SharedScale scale = CountedQuestionnaire();
    ASSERT_EQ(scale->groups.size(), 2U);
    for (std::size_t group = 0; group < scale->groups.size(); ++group) {
        for (const IntervalMethod method :
             {IntervalMethod::Bayesian, IntervalMethod::Classical, IntervalMethod::MidP}) {
            for (const Real level : {95.0L, 90.0L}) {
                const std::vector<TableRow> rows = BuildConversionTable({scale, group, method, level});
                ASSERT_EQ(rows.size(), 28U + 16U + 43U);
                for (const TableRow& row : rows) {
                    const SubscaleResult& r = row.result;
                    const EngineInput input{static_cast<Real>(r.sampleSize), r.countBelow, r.countAt};
                    const Wide step = SearchStep(input.n);
                    const int halvings = LimitSearchHalvings(input.n) + 16;
                    const Wide lower = ReferenceLimit(method, false, input, level, halvings);
                    const Wide upper = ReferenceLimit(method, true, input, level, halvings);
                    const std::string where = "group " + std::to_string(group) + ", method " +
                                              std::to_string(static_cast<int>(method)) + ", level " +
                                              std::to_string(static_cast<int>(level)) + ", raw " +
                                              std::to_string(r.rawScore);
                    EXPECT_LE(std::fabs(r.lowerProportion - lower), step) << where;
                    EXPECT_LE(std::fabs(r.upperProportion - upper), step) << where;
                }
            }
        }
    }
}

}  // namespace
}  // namespace varnel
