/*
 * Checks the way from a raw score to its percentile rank. ScoreSubscale counts the people in the
 * norms below and at the score, and the rank is the count below plus half the count at it, as a
 * percentage of the sample. TruncateRawScore cuts fractions off first, and CompositeFormed decides
 * from the entered slots whether CompositeRawScore has a sum to give.
 */
#include <gtest/gtest.h>

#include "scoring/PercentileRank.hpp"

namespace varnel {
namespace {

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
    // The second case worked through: 1112 below and 82 at the score give (1112 + 41) / 1771 * 100
    // = 65.1045. The ranks are given to four decimals, hence the tolerance of 0.00005.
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
        EXPECT_NEAR(score.prPercent, c.pr, 0.00005) << c.raw;
    }
}

// Nobody in the sample reached these scores, so the whole sample lies below and the rank is 100
// without rounding.
TEST(ScoreSubscale, ScoreAboveEveryObservedScoreIsExactlyOneHundred) {
    const SubscaleScore gpd = ScoreSubscale(Loaded(ScaleKind::DassFull), SubscaleSlot::Composite, 126);
    EXPECT_EQ(gpd.countAt, 0);
    EXPECT_EQ(gpd.countBelow, 1771);
    EXPECT_EQ(gpd.prPercent, 100.0);
    EXPECT_EQ(ScoreSubscale(Loaded(ScaleKind::Sad), SubscaleSlot::First, 21).prPercent, 100.0);
}

// Nobody scores below 0, so the rank is half of 169 over the 1617 males; dividing by the 2205
// females would give a lower one.
TEST(ScoreSubscale, UsesTheLoadedGendersSampleSize) {
    const ScaleNorms& male = DescribeScale(ScaleKind::Hads).norms(GenderGroup(PatientGender::Male));
    const SubscaleScore score = ScoreSubscale(male, SubscaleSlot::First, 0);
    EXPECT_EQ(score.countAt, 169);
    EXPECT_DOUBLE_EQ(score.prPercent, 169.0 / 2 / 1617 * 100);
}

TEST(TruncateRawScore, TowardZero) {
    EXPECT_EQ(TruncateRawScore(7.9), 7);
    EXPECT_EQ(TruncateRawScore(20.5), 20);
    EXPECT_EQ(TruncateRawScore(42), 42);
    EXPECT_EQ(TruncateRawScore(0.99), 0);
}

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
    // The DASS forms need all three subscales, the HADS and sAD their two, and the PANAS gives no
    // composite even with every slot entered.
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
    EXPECT_EQ(CompositeRawScore(Entered(true, true, true, 40, 42, 42)), 124);
    EXPECT_EQ(CompositeRawScore(Entered(true, true, false, 7, 9, 30)), 16);  // slot 3 not entered
}

}  // namespace
}  // namespace varnel
