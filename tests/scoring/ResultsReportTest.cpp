/*
 * Builds case results by hand, lets WriteResultsReport turn them into text lines and compares
 * these with stored golden files. Report gathers the scale, gender group, notes and results into
 * one ReportInput; ExpectSameLines then reads the golden file through GoldenLines and checks it
 * against what the writer returned. Two further tests need no file: one feeds bare counts to
 * ResultLineFormat to check where the number format changes, the other checks the citation's lines
 * against its running text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ScoredResult.hpp"
#include "scoring/Citation.hpp"
#include "scoring/ResultLine.hpp"
#include "scoring/ResultsReport.hpp"

namespace varnel {
namespace {

// The fixtures are read relative to this directory (the tests run in it).
std::vector<std::string> GoldenLines(const std::string& name) {
    // Binary mode keeps the bytes as stored, so a carriage return in a golden file stays in its
    // line and makes the comparison fail.
    std::ifstream file("golden/" + name, std::ios::binary);
    // An ASSERT would not compile in a function that returns a value. After a failed open the loop
    // reads nothing, and the caller gets an empty list.
    EXPECT_TRUE(file) << "cannot open golden/" << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// Returns void because the ASSERT macros need it. They leave only this helper, so the calling test
// goes on after a mismatch.
void ExpectSameLines(const std::vector<std::string>& actual, const std::string& golden) {
    const std::vector<std::string> expected = GoldenLines(golden);
    // The shared lines are compared before the counts, so a line missing in the middle is reported
    // at the place where the texts part, not just as a different total.
    const std::size_t common = std::min(actual.size(), expected.size());
    for (std::size_t i = 0; i < common; ++i) {
        ASSERT_EQ(actual[i], expected[i]) << golden << ", line " << i + 1 << " differs";
    }
    ASSERT_EQ(actual.size(), expected.size()) << golden << ": line count differs";
}

// Numbers the writer must ignore.
const SubscaleResult NotEntered{false, 33, 0, 0, 100, 50, 0.4, 0.6};

// The group is set for every scale, also for one whose norms do not depend on it.
ReportInput Report(ScaleKind scale, bool listSummary, std::vector<std::string> notes, CaseResults results,
                   PatientGender gender = PatientGender::Female) {
    ReportInput input;
    input.scale = BuiltInScale(scale);
    input.group = GenderGroup(gender);
    input.listSummary = listSummary;
    input.notesLines = std::move(notes);
    input.results = results;
    return input;
}

TEST(WriteResultsReport, MatchesTheGoldenReports) {
    struct Case {
        ReportInput input;
        char separator;
        const char* golden;
    };
    // The four results have fixed places: up to three subscales, then the composite. In the first
    // case the composite's raw score is 5 + 42 + 10 = 57; HADS has two subscales, so its third
    // place is NotEntered and 7 + 9 = 16 stands fourth.
    const Case cases[] = {
        // PR 12.5 rounds to 13, 99.5 takes one decimal, 98.6 and exactly 99 stay whole, 100.0 widens.
        {Report(ScaleKind::DassFull, true,
                {"Seen at intake.", "Referred by the clinic.", "Retest in six weeks."},
                {Scored(5, 12.5, {0.10, 0.15}), Scored(42, 99.5, {0.984, 1.0}),
                 Scored(10, 98.6, {0.9701, 0.9949}), Scored(57, 99.0, {0.98, 0.9962})}),
         '.', "dass_full_list_notes.txt"},
        // Stress blank: no composite, yet the empty line before the GPD line stays.
        {Report(ScaleKind::DassFull, false, {},
                {Scored(12, 84.2, {0.82, 0.86}), Scored(0, 15.05, {0.13, 0.17}), NotEntered, NotEntered}),
         '.', "dass_stress_blank.txt"},
        // Positive Affectivity below 1 takes one decimal, Negative Affectivity does not; decimal comma.
        {Report(
             ScaleKind::Panas, false, {},
             {Scored(10, 0.0989, {0.0002, 0.0051}), Scored(10, 0.4, {0.001, 0.012}), NotEntered, NotEntered}),
         ',', "panas_suppress.txt"},
        {Report(ScaleKind::Hads, true, {},
                {Scored(7, 79.3, {0.77, 0.81}), Scored(9, 76.2, {0.74, 0.78}), NotEntered,
                 Scored(16, 86.9, {0.85, 0.89})},
                PatientGender::Male),
         '.', "hads_male_list.txt"},
        {Report(ScaleKind::Dass21, true, {}, {NotEntered, NotEntered, NotEntered, NotEntered}), '.',
         "dass21_all_blank.txt"},
    };
    for (const Case& c : cases) {
        // Adds the golden file's name to failures raised inside the helper, which does not know
        // the loop's case.
        SCOPED_TRACE(c.golden);
        ExpectSameLines(WriteResultsReport(c.input, true, c.separator), c.golden);
    }
}

TEST(WriteResultsReport, SecondReportOpensWithTheSeparator) {
    const ReportInput first =
        Report(ScaleKind::Sad, true, {}, {Scored(3, 80.3, {0.77, 0.83}), NotEntered, NotEntered, NotEntered});
    // Starting from a copy keeps scale, group and summary equal. The second score then completes
    // the composite: 3 + 2 = 5 in the last place.
    ReportInput second = first;
    second.notesLines = {"Second visit."};
    second.results[1] = Scored(2, 75.8, {0.73, 0.79});
    second.results[3] = Scored(5, 79.9, {0.77, 0.83});

    std::vector<std::string> text = WriteResultsReport(first, true, '.');
    // The flag says whether this report opens the text. It is false here because the first report
    // has already put lines into text, and that is what brings in the separator.
    const std::vector<std::string> appended = WriteResultsReport(second, text.empty(), '.');
    text.insert(text.end(), appended.begin(), appended.end());
    ExpectSameLines(text, "sad_two_reports.txt");
}

// Group, summary flag and notes keep their defaults, yet the golden file is the one the table
// above uses with a group set: neither way of filling the input may change an all-blank DASS-21
// report.
TEST(WriteResultsReport, AllFieldsBlank) {
    ReportInput input;
    input.scale = BuiltInScale(ScaleKind::Dass21);
    input.results = {NotEntered, NotEntered, NotEntered, NotEntered};
    ExpectSameLines(WriteResultsReport(input, true, '.'), "dass21_all_blank.txt");
}

TEST(WriteResultsReport, HadsFemaleListsTheFemaleLines) {
    ReportInput input;
    input.scale = BuiltInScale(ScaleKind::Hads);
    input.group = GenderGroup(PatientGender::Female);
    const std::vector<std::string> lines = WriteResultsReport(input, true, '.');
    const std::string female =
        " HADS Depression (FEMALES ONLY)    3.81            3            3.30      0-18           ";
    // Compares whole lines, so the column spacing and the trailing blanks count too.
    EXPECT_NE(std::find(lines.begin(), lines.end(), female), lines.end());
    // The opening parenthesis matters: "(FEMALES ONLY)" contains "MALES ONLY)" but not "(MALES
    // ONLY)".
    EXPECT_EQ(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("(MALES ONLY)") != std::string::npos; }),
              lines.end());
}

// On the exact PR: 99.000005 (N of ten million) is above 99, 0.999995 below 1.
TEST(ResultLineFormat, StrictThresholds) {
    struct Case {
        ScaleKind scale;
        SubscaleSlot slot;
        double below, at;
        std::int32_t sampleSize;
        ResultLineForm form;
    };
    using enum ResultLineForm;
    using enum SubscaleSlot;
    // Half of the count at the score is added to the count below: (9'900'000 + 0.5) / 10'000'000
    // gives 99.000005 percent, and (99'999 + 0.5) / 10'000'000 gives 0.999995. The lower limit
    // applies to the first PANAS subscale alone, as 0.4 percent stays whole on the second one and
    // on DASS.
    const Case cases[] = {
        {ScaleKind::DassFull, First, 990, 0, 1000, WholeNumber},
        {ScaleKind::DassFull, First, 9'900'000, 1, 10'000'000, OneDecimal},
        {ScaleKind::DassFull, Composite, 1000, 0, 1000, OneDecimal},
        {ScaleKind::DassFull, First, 0, 8, 1000, WholeNumber},
        {ScaleKind::Panas, First, 10, 0, 1000, WholeNumber},
        {ScaleKind::Panas, First, 99'999, 1, 10'000'000, OneDecimal},
        {ScaleKind::Panas, First, 0, 0, 1000, OneDecimal},
        {ScaleKind::Panas, Second, 0, 8, 1000, WholeNumber},
        {ScaleKind::Panas, Second, 990, 10, 1000, OneDecimal},
        {ScaleKind::Hads, First, 986, 0, 1000, WholeNumber},
    };
    for (const Case& c : cases) {
        // Only the counts and the sample size are filled in, so the form has to follow from them
        // and not from a stored prPercent.
        SubscaleResult result;
        result.countBelow = c.below;
        result.countAt = c.at;
        result.sampleSize = c.sampleSize;
        EXPECT_EQ(ResultLineFormat(DescribeScale(c.scale), c.slot, result), c.form)
            << static_cast<int>(c.scale) << " " << c.below << " " << c.at << " " << c.sampleSize;
    }
}

TEST(Citation, NeutralPlaceholderOfShortLines) {
    for (std::string_view line : CitationLines) {
        EXPECT_FALSE(line.empty());
        EXPECT_LE(line.size(), 95u);
    }
    // The worksheet's running text is the same citation: the report's lines joined by blanks.
    std::string joined;
    for (std::string_view line : CitationLines) {
        // The blank goes in only once there is text, so the joined citation has none at its start.
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    EXPECT_EQ(DescriptionCitation, joined);
}

}  // namespace
}  // namespace varnel
