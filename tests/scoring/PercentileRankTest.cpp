/*
 * Checks the arithmetic that leads from a raw score to a printed percentile rank. Scoring looks up
 * how many people in the norms scored below and at the raw score, and the rank is (below + at / 2)
 * / N x 100. PercentileRankText and ComparePercentileRank then work from these counts and not from
 * the floating-point rank, so the tests feed them counts directly and later compare both ways over
 * all built-in norms. The last tests cover the steps around this: truncating an entry, and when
 * and how a composite is summed.
 */
#include <gtest/gtest.h>

#include "format/ReportNumberFormat.hpp"
#include "scoring/PercentileRank.hpp"

namespace varnel {
namespace {

// Asks for the group that belongs to a female patient, whichever scale is given, and returns the
// norms as a copy.
ScaleNorms Loaded(ScaleKind scale) {
    const ScaleNorms& norms = DescribeScale(scale).norms(GenderGroup(PatientGender::Female));
    return norms;
}

TEST(ScoreSubscale, WorkedValues) {
    struct Case {
        ScaleKind scale;
        SubscaleSlot slot;
        std::int32_t raw;
        double at, below, pr;
    };
    using enum SubscaleSlot;
    // Row two by hand: (1112 + 82 / 2) / 1771 x 100 = 65.1045. The rows also take in the ends:
    // nobody scores below the lowest score, and in the last row nobody scored 50, so all 2527 lie
    // below and the rank is 100.
    const Case cases[] = {
        {ScaleKind::DassFull, First, 0, 399, 0, 11.2648},
        {ScaleKind::DassFull, First, 5, 82, 1112, 65.1045},
        {ScaleKind::DassFull, First, 42, 4, 1767, 99.8871},
        {ScaleKind::Panas, First, 10, 5, 0, 0.0989},
        {ScaleKind::Panas, Second, 50, 0, 2527, 100},
    };
    for (const Case& c : cases) {
        const SubscaleScore score = ScoreSubscale(Loaded(c.scale), c.slot, c.raw);
        EXPECT_EQ(score.countAt, c.at) << c.raw;
        EXPECT_EQ(score.countBelow, c.below) << c.raw;
        // The expected ranks are written to four decimals, so half a unit of the fourth is the
        // closest they can be held to.
        EXPECT_NEAR(score.prPercent, c.pr, 0.00005) << c.raw;
    }
}

TEST(ScoreSubscale, ScoreAboveEveryObservedScoreIsExactlyOneHundred) {
    const SubscaleScore gpd = ScoreSubscale(Loaded(ScaleKind::DassFull), SubscaleSlot::Composite, 126);
    EXPECT_EQ(gpd.countAt, 0);
    EXPECT_EQ(gpd.countBelow, 1771);
    // Compared exactly: with nobody at the score the rank is 1771 / 1771, and no rounding error
    // may keep it from 100.
    EXPECT_EQ(gpd.prPercent, 100.0);
    EXPECT_EQ(ScoreSubscale(Loaded(ScaleKind::Sad), SubscaleSlot::First, 21).prPercent, 100.0);
}

TEST(ScoreSubscale, UsesTheLoadedGendersSampleSize) {
    const ScaleNorms& male = DescribeScale(ScaleKind::Hads).norms(GenderGroup(PatientGender::Male));
    const SubscaleScore score = ScoreSubscale(male, SubscaleSlot::First, 0);
    EXPECT_EQ(score.countAt, 169);
    // Raw score 0 has nobody below it, so half of the 169 over the men's 1617 is the whole rank,
    // about 5.23. Dividing by another group's size would show here.
    EXPECT_DOUBLE_EQ(score.prPercent, 169.0 / 2 / 1617 * 100);
}

struct Counts {
    double below, at;
    std::int32_t sampleSize;
};

// Fills in the three numbers that the rank is made of and leaves prPercent unset, so a function
// that took its answer from there would fail these tests.
SubscaleResult Counted(Counts counts) {
    SubscaleResult result;
    result.countBelow = counts.below;
    result.countAt = counts.at;
    result.sampleSize = counts.sampleSize;
    return result;
}

// (2 x below + at) / 2N decides, not the PR in floating point: double makes
// 57.5 a little less and 99.05 a little more, the 80-bit format the other way
// round, so each printed its own side of the tie.
TEST(PercentileRankText, RoundsHalfAwayFromZeroOnTheExactFraction) {
    struct Case {
        Counts counts;
        int decimals;
        const char* text;
    };
    // First row: (2 x 10 + 3) / 40 is exactly 57.5 and goes up to 58. The last four rows use N =
    // 10,000,000, the largest sample size a norms file may give, where one person at the score is
    // worth 0.000005. There 99.99995 is a tie and carries to 100.0000, while 99.999945 lies just
    // under it and stays at 99.9999.
    const Case cases[] = {
        {{10, 3, 20}, 0, "58"},  // 57.5
        {{10, 3, 20}, 4, "57.5000"},
        {{990, 1, 1000}, 1, "99.1"},  // 99.05
        {{990, 1, 1000}, 4, "99.0500"},
        {{0, 9, 1000}, 1, "0.5"},      // 0.45
        {{9, 1, 1000}, 1, "1.0"},      // 0.95
        {{0, 1, 320}, 4, "0.1563"},    // 0.15625
        {{999, 1, 1000}, 1, "100.0"},  // 99.95 carries into a new digit
        {{4, 6, 20}, 0, "35"},
        {{1112, 82, 1771}, 4, "65.1045"},  // the DASS's Depression at 5
        {{0, 5, 2527}, 4, "0.0989"},
        {{0, 0, 20}, 4, "0.0000"},
        {{20, 0, 20}, 4, "100.0000"},
        {{0, 1, 10'000'000}, 4, "0.0000"},            // 0.000005
        {{0, 10, 10'000'000}, 4, "0.0001"},           // 0.00005, a tie at the largest N
        {{9'999'995, 0, 10'000'000}, 4, "100.0000"},  // 99.99995, a tie
        {{9'999'994, 1, 10'000'000}, 4, "99.9999"},   // 99.999945
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentileRankText(Counted(c.counts), 0, c.decimals, '.'), c.text)
            << c.counts.below << " below, " << c.counts.at << " at, N = " << c.counts.sampleSize;
    }
    // The second argument is the least width: "57,5" is padded with spaces on the left to 8
    // characters.
    EXPECT_EQ(PercentileRankText(Counted({10, 3, 20}), 8, 1, ','), "    57,5");
}

// Only the sign of the result matters: 990 of 1000 is exactly 99. One person at the score in ten
// million must already tip it: 9,900,000 below and 1 at is 99.000005, and 99,999 below and 1 at is
// 0.999995.
TEST(ComparePercentileRank, ExactAtTheBoundary) {
    EXPECT_TRUE(ComparePercentileRank(Counted({990, 0, 1000}), 99) == 0);
    EXPECT_TRUE(ComparePercentileRank(Counted({9'900'000, 1, 10'000'000}), 99) > 0);
    EXPECT_TRUE(ComparePercentileRank(Counted({99'999, 1, 10'000'000}), 1) < 0);
    EXPECT_TRUE(ComparePercentileRank(Counted({1, 0, 100}), 1) == 0);
}

// Every built-in score, at every number of decimals printed, reads as the PR
// in floating point did: none lies at a tie that floating point misrounds,
// and none sits exactly on a threshold of the report's one-decimal form.
TEST(PercentileRankText, EveryBuiltInRankPrintsAsItsFloatingPointValue) {
    int checked = 0;
    for (const SharedScale& scale : ScaleCatalogue()) {
        for (std::size_t group = 0; group < scale->groups.size(); ++group) {
            const ScaleNorms& norms = scale->norms(group);
            for (const SubscaleSlot slot : AllSlots) {
                // A slot the scale does not have has no range to run through.
                if (!norms.present[SlotIndex(slot)]) continue;
                for (std::int32_t raw = norms.lowestScore[SlotIndex(slot)];
                     raw <= norms.highestScore[SlotIndex(slot)]; ++raw) {
                    SubscaleResult result;
                    // Has to be set before ScoreSlotCounts, which gets the raw score from this
                    // object and writes the counts and the rank into it.
                    result.rawScore = raw;
                    ScoreSlotCounts(norms, slot, result);
                    for (const int decimals : {0, 1, 4}) {
                        EXPECT_EQ(PercentileRankText(result, 0, decimals, '.'),
                                  FormatFixed(result.prPercent, 0, decimals, '.'))
                            << scale->key << " " << group << " " << static_cast<int>(slot) << " " << raw;
                    }
                    // 99 and 1 are the limits beyond which the report shows a decimal, so both
                    // ways of comparing must choose the same form.
                    EXPECT_EQ(ComparePercentileRank(result, 99) > 0, result.prPercent > 99);
                    EXPECT_EQ(ComparePercentileRank(result, 1) < 0, result.prPercent < 1);
                    ++checked;
                }
            }
        }
    }
    // Makes sure the loops did run: with an empty catalogue or no slots present, the checks above
    // would pass without testing anything.
    EXPECT_GT(checked, 500);
}

TEST(TruncateRawScore, TowardZero) {
    // The fraction is dropped, not rounded: 7.9 gives 7, and 0.99 does not become 1.
    EXPECT_EQ(TruncateRawScore(7.9), 7);
    EXPECT_EQ(TruncateRawScore(20.5), 20);
    EXPECT_EQ(TruncateRawScore(42), 42);
    EXPECT_EQ(TruncateRawScore(0.99), 0);
}

// Sets the first three slots and leaves the composite's at its defaults. The braces below fill
// `entered` and then the raw score, so they depend on the order of those members.
CaseResults Entered(bool e1, bool e2, bool e3, std::int32_t r1 = 0, std::int32_t r2 = 0,
                    std::int32_t r3 = 0) {
    CaseResults results{};
    results[0] = {e1, r1};
    results[1] = {e2, r2};
    results[2] = {e3, r3};
    return results;
}

TEST(CompositeFormed, RulePerScale) {
    struct Case {
        ScaleKind scale;
        CaseResults results;
        bool formed;
    };
    // The DASS forms its composite from all three subscales, the HADS and SAD from their two, and
    // the PANAS has none, even with all slots marked as entered.
    const Case cases[] = {
        {ScaleKind::DassFull, Entered(true, true, true), true},
        {ScaleKind::DassFull, Entered(true, true, false), false},
        {ScaleKind::Dass21, Entered(false, true, true), false},
        {ScaleKind::Hads, Entered(true, true, false), true},
        {ScaleKind::Hads, Entered(true, false, false), false},
        {ScaleKind::Sad, Entered(true, true, false), true},
        {ScaleKind::Panas, Entered(true, true, true), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompositeFormed(DescribeScale(c.scale), c.results), c.formed) << static_cast<int>(c.scale);
}

TEST(CompositeRawScore, SumsTheTruncatedScoresOfEnteredSlots) {
    // Fields of 1.5 and 1.5 give 1 + 1, not 3.
    EXPECT_EQ(CompositeRawScore(Entered(true, true, false, TruncateRawScore(1.5), TruncateRawScore(1.5))), 2);
    // The third score is 42 and entered here; in the next line slot 3 holds 30 but is not entered,
    // so the sum is 7 + 9 = 16 and not 46.
    EXPECT_EQ(CompositeRawScore(Entered(true, true, true, 40, 42, 42)), 124);
    EXPECT_EQ(CompositeRawScore(Entered(true, true, false, 7, 9, 30)), 16);  // slot 3 not entered
}

}  // namespace
}  // namespace varnel
