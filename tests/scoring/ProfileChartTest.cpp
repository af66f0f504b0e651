/*
 * Checks the data a profile chart is drawn from: axis, rows, marks and captions. MakeProfileChart
 * takes a scored case and a decimal separator; it gives one row per subscale of the scale, with
 * the printed numbers and their positions on an axis spaced by normal quantiles. Ranks too close
 * to 0 or 100 are set at the end of the axis and flagged as beyond it. The numbers must match
 * those of the report's line, so that test runs the same result through ResultLine and compares
 * the two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ScoredResult.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/ProfileChart.hpp"
#include "scoring/ResultLine.hpp"

namespace varnel {
namespace {

// Fills a ScoredCase in the order of its members, with defaults for what most tests do not care
// about. The results come second here but last in the struct.
ScoredCase Case(ScaleKind scale, CaseResults results, PatientGender gender = PatientGender::Female,
                IntervalMethod method = IntervalMethod::Bayesian, double level = 95) {
    return {BuiltInScale(scale), GenderGroup(gender), method, level, results};
}

// Splits at any run of spaces, so the column widths of a report line do not matter to the
// comparison.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

TEST(ProfileAxis, TicksAtTheirNormalQuantiles) {
    // An empty case is enough, since the ticks are there before any score is entered.
    const ProfileChart chart = MakeProfileChart(Case(ScaleKind::Hads, {}), '.');
    const std::vector<std::string> labels = {"0.1", "1",  "2",  "5",  "10", "25",  "50",
                                             "75",  "90", "95", "98", "99", "99.9"};
    ASSERT_EQ(chart.ticks.size(), labels.size());
    // 13 labels give index 6, the tick for 50; an even number of labels would have no middle one.
    const std::size_t middle = labels.size() / 2;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(chart.ticks[i].label, labels[i]);
        // Mirror ticks (2 and 98, 0.1 and 99.9 ...) lie equally far from 50.
        EXPECT_NEAR(chart.ticks[i].position, -chart.ticks[labels.size() - 1 - i].position, 1e-12)
            << labels[i];
        if (i > 0) {
            EXPECT_LT(chart.ticks[i - 1].position, chart.ticks[i].position);
        }
    }
    // Exactly 0, as half of a normal distribution lies below its mean. The positions are in
    // standard deviations, which is why 99 sits at about 2.33.
    EXPECT_EQ(chart.ticks[middle].position, 0);
    EXPECT_NEAR(chart.ticks[labels.size() - 2].position, 2.3263478740408408, 1e-12);  // 99
    EXPECT_NEAR(chart.ticks.back().position, 3.0902323061678132, 1e-12);              // 99.9
    // The axis goes on a little past its outermost ticks, leaving room for ranks between 99.9 and
    // the end.
    EXPECT_LT(chart.axisMin, chart.ticks.front().position);
    EXPECT_GT(chart.axisMax, chart.ticks.back().position);
}

TEST(ProfileAxis, KnownRanksAndEnds) {
    struct Row {
        double percent;
        double position;
        bool beyond;
    };
    // The axis has to stop somewhere, because the quantiles of 0 and 100 are infinite. Both ends
    // lie equally far from the middle, so the lower one is at 0.05%.
    const double end = 3.2905267314918945;  // 99.95%
    // 84.13% is one standard deviation above the mean and so falls on 1. 0.01 is a possible rank
    // but lies under 0.05, so it is put at the end and flagged just like 0.
    const Row rows[] = {
        {50, 0, false},
        {97.5, 1.959963984540054, false},
        {2.5, -1.959963984540054, false},
        {84.134474606854293, 1, false},
        {99.8, 2.8781617390954826, false},
        {0, -end, true},
        {100, end, true},
        {0.01, -end, true},
    };
    for (const Row& row : rows) {
        const ProfileMark mark = ProfileAxisMark(row.percent);
        EXPECT_NEAR(mark.position, row.position, 1e-12) << row.percent;
        EXPECT_EQ(mark.beyond, row.beyond) << row.percent;
    }
    // Ranks near the top stay apart on the axis.
    EXPECT_GT(ProfileAxisMark(99.8).position - ProfileAxisMark(99.5).position, 0.2);
}

TEST(ProfileChart, RowsInReportOrderWithBlankSubscalesNotEntered) {
    struct Expected {
        ScaleKind scale;
        std::vector<std::string> names;
        std::vector<bool> entered;
    };
    // Every scale gets the same results, with slot 2 filled, slot 1 blank and something in slot 3.
    // The scales with two subscales must show no row for slot 3, and the PANAS none for a
    // composite. The composite's row is there but not entered, since its own slot was left blank.
    const Expected cases[] = {
        {ScaleKind::DassFull, {"Depression", "Anxiety", "Stress", "GPD"}, {false, true, true, false}},
        {ScaleKind::Dass21, {"Depression", "Anxiety", "Stress", "GPD"}, {false, true, true, false}},
        {ScaleKind::Hads, {"Depression", "Anxiety", "GPD"}, {false, true, false}},
        {ScaleKind::Panas, {"Positive Affectivity", "Negative Affectivity"}, {false, true}},
        {ScaleKind::Sad, {"Depression", "Anxiety", "GPD"}, {false, true, false}},
    };
    for (const Expected& expected : cases) {
        // Slot 1 blank; slot 3 only counts on the scales that have it.
        const ProfileChart chart = MakeProfileChart(
            Case(expected.scale, {SubscaleResult{}, Scored(4, 40, {0.3, 0.5}), Scored(1, 1, {0, 0})}), '.');
        ASSERT_EQ(chart.rows.size(), expected.names.size());
        for (std::size_t i = 0; i < chart.rows.size(); ++i) {
            const ProfileRow& row = chart.rows[i];
            EXPECT_EQ(row.name, expected.names[i]);
            EXPECT_EQ(row.entered, expected.entered[i]) << row.name;
            if (!row.entered) {
                // Joining the four texts checks them together: the sum is empty only when each of
                // them is.
                EXPECT_EQ(row.rawScore + row.pr + row.lower + row.upper, "") << row.name;
            }
        }
    }
}

// The chart's numbers are the report's: same rounding, same one-decimal rule,
// same decimal separator.
TEST(ProfileChart, NumbersEqualTheReportLine) {
    // A result and the separator it is printed with. The rank is in per cent and the limits are
    // fractions of 1, so 12.5 lies between 0.10 and 0.15.
    struct Row {
        ScaleKind scale;
        SubscaleSlot slot;
        SubscaleResult result;
        char separator;
    };
    using enum SubscaleSlot;
    // Most rows sit close to 0 or 100, where the rule for a decimal applies, and they include
    // limits of exactly 0 and 1. The separator changes between rows, so a point that is fixed in
    // the code would be noticed.
    const Row rows[] = {
        {ScaleKind::DassFull, First, Scored(5, 12.5, {0.10, 0.15}), '.'},
        {ScaleKind::DassFull, Second, Scored(42, 99.5, {0.984, 1.0}), ','},
        {ScaleKind::DassFull, Third, Scored(10, 98.6, {0.9701, 0.9949}), '.'},
        {ScaleKind::Panas, First, Scored(10, 0.4, {0, 0.012}), ','},
        {ScaleKind::Panas, Second, Scored(10, 0.4, {0, 0.012}), '.'},
        {ScaleKind::Hads, Composite, Scored(16, 80.0, {0.774124, 0.824814}), '.'},
    };
    for (const Row& row : rows) {
        CaseResults results{};
        // Only this slot is filled, so the chart has exactly one entered row for the search below
        // to find. The iterator is used without a check and relies on that.
        results[SlotIndex(row.slot)] = row.result;
        const ProfileChart chart = MakeProfileChart(Case(row.scale, results), row.separator);
        const auto chartRow = *std::find_if(chart.rows.begin(), chart.rows.end(),
                                            [](const ProfileRow& r) { return r.entered; });
        const std::vector<std::string> reported =
            Words(ResultLine(DescribeScale(row.scale), row.slot, row.result, row.separator));
        // Counted from the end because the name in front may have more than one word. The last
        // five words are the raw score, the rank, the lower limit, "to" and the upper limit.
        const std::vector<std::string> numbers(reported.end() - 5, reported.end());
        EXPECT_EQ(numbers, (std::vector<std::string>{chartRow.rawScore, chartRow.pr, chartRow.lower, "to",
                                                     chartRow.upper}))
            << chartRow.name;
    }
}

TEST(ProfileChart, LimitsAtZeroAndOneAreBeyondTheAxis) {
    // The ends are at 0.05% and 99.95%. A rank of 0.02 and a limit of 0 fall outside, while the
    // upper limit of 0.003, or 0.3%, is on the axis. At the top, 99.97 is outside and 0.9991, or
    // 99.91%, is still inside.
    const ProfileChart chart = MakeProfileChart(
        Case(ScaleKind::Sad, {Scored(0, 0.02, {0, 0.003}), Scored(18, 99.97, {0.9991, 1})}), '.');
    const ProfileRow& low = chart.rows[0];
    const ProfileRow& high = chart.rows[1];
    EXPECT_TRUE(low.prMark.beyond);
    EXPECT_TRUE(low.lowerMark.beyond);
    // A mark beyond the axis sits exactly at its end, so drawing it needs no clipping of its own.
    EXPECT_EQ(low.lowerMark.position, chart.axisMin);
    EXPECT_FALSE(low.upperMark.beyond);
    EXPECT_TRUE(high.prMark.beyond);
    EXPECT_FALSE(high.lowerMark.beyond);
    EXPECT_TRUE(high.upperMark.beyond);
    EXPECT_EQ(high.upperMark.position, chart.axisMax);
}

TEST(ProfileChart, CaptionNamesScaleNormsMethodAndLevel) {
    struct Row {
        ScoredCase scoredCase;
        const char* caption;
        const char* heading;
    };
    // The HADS has separate norms for men and women and its caption says which were used; the DASS
    // row is given a male patient, yet its caption names no sex. The level appears in both caption
    // and heading, and the mid-p method is named as a variant of the classical one.
    const Row rows[] = {
        {Case(ScaleKind::Hads, {}, PatientGender::Male, IntervalMethod::Classical, 90),
         "HADS profile against the HADS normative sample, males: percentile ranks with 90% interval "
         "estimates, "
         "classical (frequentist) method",
         "90% interval"},
        {Case(ScaleKind::Hads, {}, PatientGender::Female),
         "HADS profile against the HADS normative sample, females: percentile ranks with 95% interval "
         "estimates, "
         "Bayesian method",
         "95% interval"},
        {Case(ScaleKind::DassFull, {}, PatientGender::Male, IntervalMethod::MidP),
         "DASS profile against the full-length DASS normative sample: percentile ranks with 95% interval "
         "estimates, classical (frequentist) method, mid-p variant",
         "95% interval"},
    };
    for (const Row& row : rows) {
        const ProfileChart chart = MakeProfileChart(row.scoredCase, '.');
        EXPECT_EQ(chart.caption, row.caption);
        EXPECT_EQ(chart.intervalHeading, row.heading);
    }
}

// End to end through the scoring of a case: one row per entered subscale with
// its marker inside its interval.
TEST(ProfileChart, ScoredCaseMarkersLieWithinTheirBars) {
    // Just the two subscales of the HADS are entered; the composite is left for ScoreCase to form.
    CheckedEntries entries;
    entries.entered = {true, true, false};
    entries.values = {7, 9, 0};
    // Scored against the real norms, so rank and limits come from the same counts and their order
    // on the axis means something.
    const CaseResults results = ScoreCase(DescribeScale(ScaleKind::Hads), GenderGroup(PatientGender::Female),
                                          entries, IntervalMethod::Bayesian, 95);
    const ProfileChart chart = MakeProfileChart(Case(ScaleKind::Hads, results), '.');
    ASSERT_EQ(chart.rows.size(), 3U);
    for (const ProfileRow& row : chart.rows) {
        // Holds for the composite's row as well, which was not typed in but formed from the other
        // two.
        EXPECT_TRUE(row.entered);
        // Strictly less: a limit that fell on the marker, or one swapped with the other, would
        // fail.
        EXPECT_LT(row.lowerMark.position, row.prMark.position) << row.name;
        EXPECT_LT(row.prMark.position, row.upperMark.position) << row.name;
    }
    // 7 + 9, in the third row because the composite comes after the subscales.
    EXPECT_EQ(chart.rows[2].rawScore, "16");
}

}  // namespace
}  // namespace varnel
