/*
 * Holds the built-in norm tables and the catalogue entries that describe them to fixed numbers and
 * texts. The tables are checked mostly by totals: the frequencies of a line add up to the sample
 * size, and the composite has the same score total as its subscales together. Loaded goes through
 * DescribeScale to the table for a scale and gender, and the tests walk its frequencies from
 * lowestScore to highestScore with the raw score as index. Indices 0 to 2 are the subscales and
 * index 3 is the composite.
 */
#include <gtest/gtest.h>

#include <string>

#include "norms/ScaleCatalogue.hpp"
#include "norms/ScaleNorms.hpp"

namespace varnel {
namespace {

// What one norms table should hold. The flags in present follow the slot order, three subscales
// and then the composite, so {true, true, false, true} means two subscales and a composite.
struct Load {
    ScaleKind scale;
    PatientGender gender;
    std::int32_t sampleSize;
    std::array<bool, SlotCount> present;
    const char* name;
};

constexpr Load Loads[] = {
    {ScaleKind::DassFull, PatientGender::Female, 1771, {true, true, true, true}, "DASS"},
    {ScaleKind::Dass21, PatientGender::Female, 2928, {true, true, true, true}, "DASS-21"},
    {ScaleKind::Hads, PatientGender::Female, 2205, {true, true, false, true}, "HADS female"},
    {ScaleKind::Hads, PatientGender::Male, 1617, {true, true, false, true}, "HADS male"},
    {ScaleKind::Panas, PatientGender::Female, 2527, {true, true, false, false}, "PANAS"},
    {ScaleKind::Sad, PatientGender::Male, 758, {true, true, false, true}, "sAD"},
};

// A gender picks the norms of the HADS only; the other scales have one group.
const ScaleNorms& Loaded(ScaleKind scale, PatientGender gender) {
    const ScaleDescription& described = DescribeScale(scale);
    return described.norms(described.groupSelectsNorms() ? GenderGroup(gender) : 0);
}

// Adds up the raw scores of the whole sample in slot k, highestScore included. On the first PANAS
// line, 5 people at score 10 contribute 50. The totals are whole numbers that a double holds
// exactly, so they can be compared with EXPECT_EQ.
double WeightedSum(const ScaleNorms& norms, int k) {
    double sum = 0;
    for (int s = norms.lowestScore[k]; s <= norms.highestScore[k]; ++s) sum += s * norms.frequencies[k][s];
    return sum;
}

TEST(ScaleNorms, EveryLineAddsUpToItsSampleSize) {
    for (const Load& load : Loads) {
        const ScaleNorms norms = Loaded(load.scale, load.gender);
        EXPECT_EQ(norms.sampleSize, load.sampleSize) << load.name;
        EXPECT_EQ(norms.present, load.present) << load.name;
        // The catalogue and the norms table each say which slots exist, and the two must agree on
        // every slot.
        for (const SubscaleSlot slot : AllSlots)
            EXPECT_EQ(DescribeScale(load.scale).slot(slot).present, load.present[SlotIndex(slot)])
                << load.name;
        for (int k = 0; k < SlotCount; ++k) {
            // An absent slot has no line of frequencies to add up, so it must not be held to the
            // sample size.
            if (!norms.present[k]) continue;
            double sum = 0;
            for (int s = norms.lowestScore[k]; s <= norms.highestScore[k]; ++s)
                sum += norms.frequencies[k][s];
            EXPECT_EQ(sum, load.sampleSize) << load.name << " slot " << k + 1;
        }
    }
}

// A person's composite is the sum of their subscale scores, so both ways of totalling the sample
// must agree. This catches what the sum of a line can't: moving 4 people up by one score keeps the
// sample size but raises the total by 4.
TEST(ScaleNorms, CompositeLineMatchesItsSubscalesRawScoreTotals) {
    struct Case {
        ScaleKind scale;
        PatientGender gender;
        double total;
    };
    // The PANAS has no case here because it has no composite line.
    const Case cases[] = {
        {ScaleKind::DassFull, PatientGender::Female, 32555},
        {ScaleKind::Dass21, PatientGender::Female, 31008},
        {ScaleKind::Hads, PatientGender::Female, 23733},
        {ScaleKind::Hads, PatientGender::Male, 14977},
        {ScaleKind::Sad, PatientGender::Female, 2516},
    };
    for (const Case& c : cases) {
        const ScaleNorms norms = Loaded(c.scale, c.gender);
        double subscales = 0;
        for (int k = 0; k < 3; ++k) {
            if (norms.present[k]) subscales += WeightedSum(norms, k);
        }
        EXPECT_EQ(WeightedSum(norms, 3), c.total) << static_cast<int>(c.scale);
        EXPECT_EQ(subscales, c.total) << static_cast<int>(c.scale);
    }
}

// The top of the composite is the sum of the tops of its subscales: 3 * 42 = 126, 3 * 21 = 63 and,
// with two subscales, 2 * 21 = 42.
TEST(ScaleNorms, RangesOfEverySlot) {
    const ScaleNorms dass = Loaded(ScaleKind::DassFull, PatientGender::Female);
    EXPECT_EQ(dass.lowestScore, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(dass.highestScore, (std::array<std::int32_t, 4>{42, 42, 42, 126}));
    const ScaleNorms dass21 = Loaded(ScaleKind::Dass21, PatientGender::Female);
    EXPECT_EQ(dass21.highestScore, (std::array<std::int32_t, 4>{21, 21, 21, 63}));
    const ScaleNorms panas = Loaded(ScaleKind::Panas, PatientGender::Female);
    EXPECT_EQ(panas.lowestScore[0], 10);
    EXPECT_EQ(panas.highestScore[1], 50);
    EXPECT_EQ(panas.frequencies[0][10], 5);  // indexed by the raw score, not from zero
    EXPECT_EQ(panas.frequencies[0][9], 0);
    for (ScaleKind scale : {ScaleKind::Hads, ScaleKind::Sad}) {
        const ScaleNorms norms = Loaded(scale, PatientGender::Female);
        EXPECT_EQ(norms.highestScore[0], 21);
        EXPECT_EQ(norms.highestScore[3], 42);
    }
    // A few counts at the ends of lines, where a slip in copying shows.
    EXPECT_EQ(dass.frequencies[0][42], 4);
    EXPECT_EQ(dass.frequencies[3][121], 2);
    EXPECT_EQ(dass21.frequencies[1][0], 1147);
}

// The count at score 0 is enough to tell the two HADS tables apart, while for the sAD the whole
// tables are compared.
TEST(ScaleNorms, OnlyTheHadsDependsOnGender) {
    EXPECT_EQ(Loaded(ScaleKind::Hads, PatientGender::Female).frequencies[0][0], 240);
    EXPECT_EQ(Loaded(ScaleKind::Hads, PatientGender::Male).frequencies[0][0], 169);
    const ScaleNorms female = Loaded(ScaleKind::Sad, PatientGender::Female);
    const ScaleNorms male = Loaded(ScaleKind::Sad, PatientGender::Male);
    EXPECT_EQ(female.frequencies, male.frequencies);
    EXPECT_EQ(female.sampleSize, male.sampleSize);
}

// A field's range is stored in its description, separately from lowestScore and highestScore of
// the norms, so a change to one needs the same change to the other.
TEST(ScaleNorms, RawScoreRangeOfTheFields) {
    struct Case {
        ScaleKind scale;
        std::int32_t lowest, highest;
    };
    const Case cases[] = {{ScaleKind::DassFull, 0, 42},
                          {ScaleKind::Dass21, 0, 21},
                          {ScaleKind::Hads, 0, 21},
                          {ScaleKind::Panas, 10, 50},
                          {ScaleKind::Sad, 0, 21}};
    for (const Case& c : cases) {
        for (int field = 0; field < DescribeScale(c.scale).fieldCount; ++field) {
            const SubscaleDescription& subscale = DescribeScale(c.scale).subscales.at(field);
            EXPECT_EQ(subscale.lowestScore, c.lowest);
            EXPECT_EQ(subscale.highestScore, c.highest);
        }
    }
}

TEST(ScaleCatalogue, ThirdFieldOnlyForTheDassForms) {
    EXPECT_EQ(DescribeScale(ScaleKind::DassFull).subscales[2].caption,
              "Raw score on full-length DASS Stress scale:");
    EXPECT_EQ(DescribeScale(ScaleKind::Dass21).subscales[2].caption,
              "Raw score on the DASS-21 Stress scale:");
    EXPECT_EQ(DescribeScale(ScaleKind::Panas).subscales[0].caption,
              "Raw score on the PANAS Positive Affect scale:");
    for (const SharedScale& shared : ScaleCatalogue()) {
        const ScaleDescription& scale = *shared;
        const bool dass = scale.builtIn == ScaleKind::DassFull || scale.builtIn == ScaleKind::Dass21;
        EXPECT_EQ(scale.fieldCount, dass ? 3 : 2) << scale.title;
        // A scale with two fields must leave its third caption empty, and a scale with three must
        // fill it.
        EXPECT_EQ(scale.subscales[2].caption.empty(), !dass) << scale.title;
        EXPECT_EQ(scale.groupSelectsNorms(), scale.builtIn == ScaleKind::Hads) << scale.title;
    }
}

// The texts made from a pattern and the published ones held as they stand.
TEST(ScaleCatalogue, CaptionsAndRangeMessagesAsPublished) {
    struct Case {
        ScaleKind scale;
        const char* firstCaption;
        const char* rangeMessage;
    };
    // Spacing is part of the expected text: the messages end in two blanks, and those of the HADS
    // and PANAS have two blanks after "from".
    const Case cases[] = {
        {ScaleKind::DassFull, "Raw score on the full-length DASS Depression scale:",
         "The valid range for DASS raw scores is from 0 to 42  "},
        {ScaleKind::Dass21, "Raw score on the DASS-21 Depression scale:",
         "The valid range for DASS-21 raw scores is from 0 to 21  "},
        {ScaleKind::Hads,
         "Raw score on the HADS Depression scale:", "The valid range for HADS raw scores is from  0 to 21  "},
        {ScaleKind::Panas, "Raw score on the PANAS Positive Affect scale:",
         "The valid range for PANAS raw scores is from  10 to 50  "},
        {ScaleKind::Sad,
         "Raw score on the sAD Depression scale:", "The valid range for sAD raw scores is from 0 to 21  "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeScale(c.scale).subscales[0].caption, c.firstCaption);
        for (int field = 0; field < DescribeScale(c.scale).fieldCount; ++field) {
            EXPECT_EQ(DescribeScale(c.scale).subscales.at(field).rangeMessage, c.rangeMessage);
        }
    }
    EXPECT_EQ(DescribeScale(ScaleKind::DassFull).subscales[1].caption,
              "Raw score on full-length DASS Anxiety scale:");
    // The start caption has a capital S in "Scale" where the catalogue's caption for the same
    // field has a small one, so neither text can replace the other.
    EXPECT_EQ(StartFieldCaptions()[2], "Raw score on full-length DASS Stress Scale:");
    EXPECT_EQ(ScaleByKey("dass21"), ScaleKind::Dass21);
    // Keys are matched with their case, and a key that isn't found gives nullopt instead of some
    // default scale.
    EXPECT_EQ(ScaleByKey("DASS21"), std::nullopt);
}

}  // namespace
}  // namespace varnel
