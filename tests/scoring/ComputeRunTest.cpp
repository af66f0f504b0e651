/*
 * Follows a worksheet from typed texts to the finished report. CheckWorksheetEntries turns the
 * texts into numbers or into a single message, ScoreCase turns the numbers into one result per
 * slot, and Compute does both in that order and adds the report lines. Worksheet builds the input,
 * and MessageOf and EntriesOf unpack the outcome of the check. Expected scores and reports come
 * from direct calls to the scoring, interval and report functions, so a change inside those moves
 * both sides of the comparison. The last test repeats the run with scales read back from norms
 * files.
 */
#include <gtest/gtest.h>

#include "norms/NormsFile.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/ResultsReport.hpp"

namespace varnel {
namespace {

// Group and gender selector stay at their defaults, which leaves the selector disabled, so a HADS
// test that needs the gender check has to enable it itself.
WorksheetEntries Worksheet(ScaleKind scale, std::array<std::string, 3> texts) {
    WorksheetEntries entries;
    entries.scale = BuiltInScale(scale);
    entries.fieldTexts = std::move(texts);
    // Messages about a field quote its caption, so the captions must belong to the same scale as
    // the texts. On a scale with two fields the third caption is empty.
    for (std::size_t i = 0; i < 3; ++i) entries.fieldCaptions[i] = DescribeScale(scale).subscales[i].caption;
    return entries;
}

// EXPECT_TRUE marks the test as failed but doesn't leave the function, and std::get on the wrong
// alternative would throw. Returning an empty message lets the remaining checks run.
UserMessage MessageOf(const std::variant<CheckedEntries, UserMessage>& outcome) {
    EXPECT_TRUE(std::holds_alternative<UserMessage>(outcome));
    return std::holds_alternative<UserMessage>(outcome) ? std::get<UserMessage>(outcome) : UserMessage{};
}

// Works as MessageOf does for the other outcome: blank entries are returned when the check gave a
// message.
CheckedEntries EntriesOf(const std::variant<CheckedEntries, UserMessage>& outcome) {
    EXPECT_TRUE(std::holds_alternative<CheckedEntries>(outcome));
    return std::holds_alternative<CheckedEntries>(outcome) ? std::get<CheckedEntries>(outcome)
                                                           : CheckedEntries{};
}

// "abc" is no number and 99 is above the HADS range of 0 to 21, yet neither is reported, because
// the gender is checked before the fields. A focusField of -1 marks a message that belongs to no
// field. Once the gender is chosen, the same texts lead to the message for field 0.
TEST(CheckWorksheetEntries, HadsWithoutGenderGivesOnlyTheGenderMessage) {
    WorksheetEntries entries = Worksheet(ScaleKind::Hads, {"abc", "99", ""});
    entries.groupSelectorEnabled = true;
    const UserMessage message = MessageOf(CheckWorksheetEntries(entries, '.'));
    EXPECT_EQ(message.kind, UserMessage::Kind::Information);
    EXPECT_EQ(message.title, "Information");
    EXPECT_EQ(message.text, "You must specify the individual's gender when scoring the HADS");
    EXPECT_EQ(message.focusField, -1);

    entries.group = GenderGroup(PatientGender::Female);
    EXPECT_EQ(MessageOf(CheckWorksheetEntries(entries, '.')).focusField, 0);
}

TEST(CheckWorksheetEntries, GenderIgnoredWhileTheSelectorIsDisabled) {
    const CheckedEntries checked =
        EntriesOf(CheckWorksheetEntries(Worksheet(ScaleKind::Sad, {"3", "", ""}), '.'));
    EXPECT_EQ(checked.entered, (std::array<bool, 3>{true, false, false}));
}

TEST(CheckWorksheetEntries, FirstWrongFieldWinsAndBlankFieldsAreSkipped) {
    struct Case {
        ScaleKind scale;
        std::array<std::string, 3> texts;
        int focus;
        std::string text;
    };
    const std::string dass = "Raw score on full-length DASS Anxiety scale:";
    // Text that is no number is quoted as typed and followed by two carriage returns. A number out
    // of range is shown with three decimals, 43 as 43.000, and followed by one. Fields are checked
    // from left to right, and the message takes caption and value from the first wrong one.
    const Case cases[] = {
        // A blank field before a wrong one: the wrong one is reported.
        {ScaleKind::DassFull,
         {"", "4x", "50"},
         1,
         "INPUT ERROR\r(  " + dass + "  4x  )\r\rEnter numeric data only."},
        // Two wrong fields: only the first.
        {ScaleKind::DassFull,
         {"", "43", "x"},
         1,
         "INPUT ERROR\r(  " + dass + "  43.000  )\rThe valid range for DASS raw scores is from 0 to 42  "},
        {ScaleKind::Panas,
         {"9", "x", ""},
         0,
         "INPUT ERROR\r(  Raw score on the PANAS Positive Affect scale:  9.000  )\r"
         "The valid range for PANAS raw scores is from  10 to 50  "},
        // A lone minus sign reads as 0 (no minus sign on the zero shown).
        {ScaleKind::Panas,
         {"20", "-", ""},
         1,
         "INPUT ERROR\r(  Raw score on the PANAS Negative Affect scale:  0.000  )\r"
         "The valid range for PANAS raw scores is from  10 to 50  "},
        {ScaleKind::Dass21,
         {"3", "4", "21.5"},
         2,
         "INPUT ERROR\r(  Raw score on the DASS-21 Stress scale:  21.500  )\r"
         "The valid range for DASS-21 raw scores is from 0 to 21  "},
    };
    // In the last case 21.5 is refused although it would truncate to 21: the range applies to the
    // number as entered, before ScoreCase cuts off the fraction.
    for (const Case& c : cases) {
        const UserMessage message = MessageOf(CheckWorksheetEntries(Worksheet(c.scale, c.texts), '.'));
        EXPECT_EQ(message.kind, UserMessage::Kind::Warning);
        EXPECT_EQ(message.title, "Warning");
        EXPECT_EQ(message.focusField, c.focus);
        EXPECT_EQ(message.text, c.text);
    }
}

TEST(CheckWorksheetEntries, ThirdFieldOnlyForTheDassForms) {
    // A leftover third text is never read for a two-subscale scale.
    const CheckedEntries hads =
        EntriesOf(CheckWorksheetEntries(Worksheet(ScaleKind::Sad, {"", "2", "zz"}), '.'));
    EXPECT_EQ(hads.entered, (std::array<bool, 3>{false, true, false}));

    const CheckedEntries dass21 =
        EntriesOf(CheckWorksheetEntries(Worksheet(ScaleKind::Dass21, {"", "7.9", "20.5"}), '.'));
    // A blank field is marked in entered and not by its value, since 0 is a valid score on most
    // scales. The check keeps fractions, so 7.9 is still 7.9 here.
    EXPECT_EQ(dass21.entered, (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(dass21.values[1], 7.9);
    EXPECT_EQ(dass21.values[2], 20.5);
}

TEST(IntervalLevelFromIndex, FirstItemIs95SecondIs90) {
    EXPECT_EQ(IntervalLevelFromIndex(0), 95);
    EXPECT_EQ(IntervalLevelFromIndex(1), 90);
}

// Fractions are cut off before the composite is formed: 5.7 and 20.5 count as 5 and 20, so the
// composite is 5 + 0 + 20 = 25, where truncating the sum 26.2 would give 26. The 0 in the middle
// is an entered score, as its flag says, and not a blank.
TEST(ScoreCase, DassRunMatchesDirectScoringAndEngineCalls) {
    CheckedEntries entries;
    entries.entered = {true, true, true};
    entries.values = {5.7, 0, 20.5};
    const CaseResults results =
        ScoreCase(DescribeScale(ScaleKind::DassFull), 0, entries, IntervalMethod::Classical, 90);
    const ScaleNorms& norms = DescribeScale(ScaleKind::DassFull).norms(GenderGroup(PatientGender::Female));
    const std::array<std::int32_t, 4> raw = {5, 0, 20, 25};
    for (std::size_t k = 0; k < 4; ++k) {
        ASSERT_TRUE(results[k].entered) << k;
        EXPECT_EQ(results[k].rawScore, raw[k]) << k;
        const SubscaleScore score = ScoreSubscale(norms, AllSlots[k], raw[k]);
        EXPECT_EQ(results[k].prPercent, score.prPercent) << k;
        EXPECT_EQ(results[k].countBelow, score.countBelow) << k;
        EXPECT_EQ(results[k].countAt, score.countAt) << k;
        // The interval is worked out from the sample size, here the 1771 of the DASS, the count
        // below the score and the count at it.
        const IntervalLimits limits = ClassicalInterval({1771, score.countBelow, score.countAt}, 90);
        // The stored limits are doubles, so the engine's limits get the same conversion and can
        // then be compared exactly.
        EXPECT_EQ(results[k].lowerProportion, static_cast<double>(limits.lower)) << k;
        EXPECT_EQ(results[k].upperProportion, static_cast<double>(limits.upper)) << k;
    }
}

// Method and level change the limits only; the PANAS never forms a composite.
TEST(ScoreCase, PanasPrsIndependentOfMethodAndLevel) {
    CheckedEntries entries;
    entries.entered = {true, true, false};
    entries.values = {31, 17, 0};
    const auto score = [&](IntervalMethod method, Real level) {
        return ScoreCase(DescribeScale(ScaleKind::Panas), GenderGroup(PatientGender::Female), entries, method,
                         level);
    };
    const CaseResults reference = score(IntervalMethod::Bayesian, 95);
    for (IntervalMethod method :
         {IntervalMethod::Bayesian, IntervalMethod::Classical, IntervalMethod::MidP}) {
        const CaseResults wide = score(method, 95);
        const CaseResults narrow = score(method, 90);
        for (std::size_t k : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(method) << ", slot " << k + 1);
            EXPECT_EQ(wide[k].prPercent, reference[k].prPercent);
            EXPECT_EQ(narrow[k].prPercent, reference[k].prPercent);
            // From the same counts, a 95% interval has to reach further out on both sides than a
            // 90% one.
            EXPECT_LT(wide[k].lowerProportion, narrow[k].lowerProportion);
            EXPECT_LT(narrow[k].upperProportion, wide[k].upperProportion);
        }
        EXPECT_FALSE(wide[2].entered);
        EXPECT_FALSE(wide[3].entered);
    }
}

// With the second field blank the HADS composite can't be formed, so the first slot alone is
// scored and the others keep a rank of 0.
TEST(ScoreCase, BlankSlotsAndMissingCompositeAreNotScored) {
    CheckedEntries entries;
    entries.entered = {true, false, true};  // a third value has no slot on the HADS
    entries.values = {7.9, 0, 30};
    const CaseResults results = ScoreCase(DescribeScale(ScaleKind::Hads), GenderGroup(PatientGender::Male),
                                          entries, IntervalMethod::Bayesian, 95);
    EXPECT_TRUE(results[0].entered);
    EXPECT_EQ(results[0].rawScore, 7);
    EXPECT_GT(results[0].upperProportion, results[0].lowerProportion);
    for (std::size_t k : {1u, 2u, 3u}) {
        EXPECT_FALSE(results[k].entered) << k;
        EXPECT_EQ(results[k].prPercent, 0) << k;
    }
    // The male norms were used.
    const ScaleNorms& male = DescribeScale(ScaleKind::Hads).norms(GenderGroup(PatientGender::Male));
    EXPECT_EQ(results[0].prPercent, ScoreSubscale(male, SubscaleSlot::First, 7).prPercent);
}

// Compute is the checks, the scoring and the report in one: a failed check
// gives its message and nothing else; a case that passes gives the report of
// its scores and the scored case, with an unchosen gender read as Female.
TEST(Compute, MessageOrTheReportOfTheScoredCase) {
    WorksheetEntries entries = Worksheet(ScaleKind::Hads, {"7", "9", ""});
    entries.groupSelectorEnabled = true;
    ComputeOptions options;
    options.method = IntervalMethod::MidP;
    options.intervalLevel = 90;
    options.listSummary = false;
    options.notesLines = {"first visit"};
    options.resultsTextEmpty = false;
    options.decimalSeparator = ',';
    // The selector is enabled and no group is set yet, so the outcome is the gender message
    // although both scores are valid.
    const auto refused = Compute(entries, options);
    ASSERT_TRUE(std::holds_alternative<UserMessage>(refused));
    EXPECT_EQ(std::get<UserMessage>(refused).kind, UserMessage::Kind::Information);

    for (const auto& [chosen, loaded] : {std::pair{PatientGender::Male, PatientGender::Male},
                                         std::pair{PatientGender::Female, PatientGender::Female}}) {
        entries.group = GenderGroup(chosen);
        const auto computed = Compute(entries, options);
        ASSERT_TRUE(std::holds_alternative<ComputedCase>(computed));
        const ComputedCase& result = std::get<ComputedCase>(computed);
        ReportInput report;
        report.scale = BuiltInScale(ScaleKind::Hads);
        report.group = GenderGroup(loaded);
        report.listSummary = false;
        report.notesLines = options.notesLines;
        // The expected case is put together step by step with the method, level and decimal comma
        // that options holds. A setting that Compute didn't pass on would show in the report lines
        // or the limits.
        report.results = ScoreCase(DescribeScale(ScaleKind::Hads), GenderGroup(loaded),
                                   EntriesOf(CheckWorksheetEntries(entries, ',')), IntervalMethod::MidP, 90);
        EXPECT_EQ(result.reportLines, WriteResultsReport(report, false, ','));
        EXPECT_EQ(result.scored.group, GenderGroup(loaded));
        EXPECT_EQ(result.scored.method, IntervalMethod::MidP);
        EXPECT_EQ(result.scored.intervalLevel, 90);
        // The composite of the two HADS fields, 7 + 9.
        EXPECT_EQ(result.scored.results[3].rawScore, 16);
        EXPECT_EQ(result.scored.results[3].lowerProportion, report.results[3].lowerProportion);
    }

    // The gender selector off (any scale but the HADS): no gender means Female.
    const auto dass = Compute(Worksheet(ScaleKind::DassFull, {"5", "", ""}), options);
    ASSERT_TRUE(std::holds_alternative<ComputedCase>(dass));
    EXPECT_EQ(std::get<ComputedCase>(dass).scored.group, GenderGroup(PatientGender::Female));
    // One of the three DASS fields is filled, and the composite needs all three.
    EXPECT_FALSE(std::get<ComputedCase>(dass).scored.results[3].entered);
}

// A built-in scale written as a norms file and read back is a complete scale:
// every check, score, limit and line of the report is the built-in one's.
TEST(Compute, AScaleReadFromItsNormsFileComputesAsTheBuiltInOne) {
    ComputeOptions options;
    options.notesLines = {"read from a file"};
    for (const SharedScale& builtIn : ScaleCatalogue()) {
        // The round trip stays in memory: what WriteNormsFile returns goes straight to
        // ReadNormsFile. Each scale is read once and used for all its groups and texts.
        const auto read = std::make_shared<const ScaleDescription>(
            ReadNormsFile(WriteNormsFile(*builtIn), builtIn->key + ".json"));
        for (std::size_t group = 0; group < builtIn->groups.size(); ++group) {
            // The texts lead to both outcomes. 12, 3, 7 passes except on the PANAS, where 3 is
            // below 10; 30, 25, 12 passes on the full DASS and the PANAS but not where the top is
            // 21; 99 is above every range.
            for (const std::array<std::string, 3>& texts :
                 {std::array<std::string, 3>{"12", "3", "7"}, std::array<std::string, 3>{"30", "25", "12"},
                  std::array<std::string, 3>{"", "99", "1"}}) {
                WorksheetEntries entries = Worksheet(*builtIn->builtIn, texts);
                entries.groupSelectorEnabled = builtIn->groupSelectsNorms();
                entries.group = group;
                const auto expected = Compute(entries, options);
                // Nothing but the scale is exchanged. Texts, captions and group stay as they were,
                // so a difference in the outcome comes from the scale that was read back.
                entries.scale = read;
                const auto computed = Compute(entries, options);
                // Stops here if one run gave a message and the other a report, because std::get
                // below would throw on the wrong alternative.
                ASSERT_EQ(computed.index(), expected.index()) << builtIn->key;
                if (const auto* message = std::get_if<UserMessage>(&expected)) {
                    EXPECT_EQ(std::get<UserMessage>(computed).text, message->text) << builtIn->key;
                } else {
                    EXPECT_EQ(std::get<ComputedCase>(computed).reportLines,
                              std::get<ComputedCase>(expected).reportLines)
                        << builtIn->key << " group " << group;
                }
            }
        }
    }
}

}  // namespace
}  // namespace varnel
