/*
 * Runs the tool's report command in process and checks its exit code, standard output and standard
 * error together. Expected reports are not typed out: the same scores go through the worksheet's
 * own run and the report writer, and the two texts must be equal. Ranks on exact ties, messages
 * for bad entries and one line with a decimal comma are compared with fixed text instead. A report
 * that succeeds leaves standard error empty; a refused one exits with 2 and prints nothing on
 * standard output.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "CliTestSupport.hpp"
#include "cli/commands/ReportCommand.hpp"
#include "scoring/ResultsReport.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::WorksheetRun;

// What the worksheet appends to an empty results window.
std::string WorksheetReport(ScaleKind scale, std::optional<PatientGender> gender,
                            const std::array<std::string, 3>& texts, IntervalMethod method, Real level,
                            bool list, const std::vector<std::string>& notes, char decimalSeparator) {
    const auto run = WorksheetRun(scale, gender, texts, method, level, decimalSeparator);
    ReportInput input;
    input.scale = BuiltInScale(scale);
    // A case without a gender falls back to Female, so the group is set even when the optional is
    // empty.
    input.group = GenderGroup(gender.value_or(PatientGender::Female));
    input.listSummary = list;
    input.notesLines = notes;
    input.results = std::get<CaseResults>(run);
    std::string text;
    // Each line gets its newline, the last one too, so the command's output must end with one as
    // well.
    for (const std::string& line : WriteResultsReport(input, true, decimalSeparator)) text += line + '\n';
    return text;
}

// One command line beside the worksheet entries it must amount to. Options left out of args are
// spelled out in the other fields, which pins the defaults: Bayesian, 95 and the list shown.
struct ReportCase {
    std::vector<std::string> args;
    ScaleKind scale;
    std::optional<PatientGender> gender;
    std::array<std::string, 3> texts;
    IntervalMethod method;
    Real level;
    bool list;
    std::vector<std::string> notes;
};

TEST(ReportCommand, PrintsTheWorksheetsReportForEachScale) {
    // An empty place between commas is a blank field: "12,30.5," becomes 12, 30.5 and a blank.
    // Scales with two scores leave the third text empty. The notes argument splits at its newline
    // into two lines. The PANAS case passes a gender but expects the report made without one, so
    // the option must be accepted there and change nothing.
    const std::vector<ReportCase> cases = {
        {{"--scale", "dass", "--scores", "12,30.5,", "--notes", "first\nsecond"},
         ScaleKind::DassFull,
         {},
         {"12", "30.5", ""},
         IntervalMethod::Bayesian,
         95,
         true,
         {"first", "second"}},
        {{"--scale", "DASS21", "--scores", "3,0,21", "--method", "classical", "--level", "90", "--suppress"},
         ScaleKind::Dass21,
         {},
         {"3", "0", "21"},
         IntervalMethod::Classical,
         90,
         false,
         {}},
        {{"--scale", "hads", "--scores", "7,9", "--gender", "male", "--method", "midp", "--list"},
         ScaleKind::Hads,
         PatientGender::Male,
         {"7", "9", ""},
         IntervalMethod::MidP,
         95,
         true,
         {}},
        {{"--scale", "panas", "--scores", "10,", "--gender", "m"},
         ScaleKind::Panas,
         {},
         {"10", "", ""},
         IntervalMethod::Bayesian,
         95,
         true,
         {}},
        {{"--scale", "sad", "--scores", "1,0", "--level", "90"},
         ScaleKind::Sad,
         {},
         {"1", "0", ""},
         IntervalMethod::Bayesian,
         90,
         true,
         {}},
    };
    for (const ReportCase& c : cases) {
        std::vector<std::string> args = {"report"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunTool(args);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The failure message shows args[2], the scale's name, which works because every case
        // starts with --scale.
        EXPECT_EQ(run.out,
                  WorksheetReport(c.scale, c.gender, c.texts, c.method, c.level, c.list, c.notes, '.'))
            << args[2];
    }
}

TEST(ReportCommand, ShowsNumbersWithTheGivenDecimalSeparator) {
    // The comma still separates the scores here; whole numbers keep it from being read as a
    // decimal sign.
    const auto run = RunTool({"report", "--scale", "dass21", "--scores", "0,0,20"}, "", ',');
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(run.out, WorksheetReport(ScaleKind::Dass21, {}, {"0", "0", "20"}, IntervalMethod::Bayesian, 95,
                                       true, {}, ','));
    // Both sides above come from the same report writer, so a separator ignored by both would
    // still compare equal. This literal line catches that.
    EXPECT_NE(run.out.find(" DASS-21 Stress                    20                 99,5"), std::string::npos);
}

// A norms file whose ranks lie exactly on ties and thresholds; Low is a
// subscale whose low ranks are of concern.
const std::string TiesNorms = std::string(VARNEL_CLI_TEST_DATA) + "/ties.json";

// The PR column of each result line.
std::vector<std::string> ReportedRanks(const std::string& report) {
    std::vector<std::string> ranks;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        // Result lines start with a space and the norms' title; the rest of the report is skipped.
        if (!line.starts_with(" TIES ")) continue;
        std::istringstream words(line);
        std::string word;
        // Words are split at white space, so title and subscale must each be a single word. Of
        // "TIES Tie 2 58" the fourth word, 58, remains.
        for (int i = 0; i < 4; ++i) words >> word;  // title, subscale, raw score, PR
        ranks.push_back(word);
    }
    return ranks;
}

TEST(ReportCommand, ExactTiesRoundHalfAwayFromZero) {
    struct Case {
        const char* group;
        const char* scores;
        std::vector<std::string> ranks;  // Tie, Low
    };
    // Rounding half to even would turn 2.5 into 2 and 82.5 into 82, where 3 and 83 are wanted.
    // Ranks above 99 or below 1 show one decimal, and that is decided before rounding: 0.95 prints
    // as 1.0, while a rank of exactly 1 prints as 1. Values such as 0.45 have no exact binary
    // form, so rounding a nearby double could miss the tie.
    const Case cases[] = {
        {"twenty", "2,0", {"58", "3"}},         // 57.5 and 2.5
        {"twenty", "3,1", {"83", "18"}},        // 82.5 and 17.5
        {"thousand", "1,0", {"99.1", "0.5"}},   // 99.05 and 0.45
        {"thousand", "3,1", {"100.0", "1.0"}},  // 99.95 and 0.95
        {"hundred", "1,1", {"99", "1"}},        // exactly 99 and 1: whole numbers
        {"hundred", "2,0", {"99.5", "0.5"}},
    };
    for (const Case& c : cases) {
        const auto run =
            RunTool({"report", "--norms", TiesNorms, "--group", c.group, "--scores", c.scores, "--suppress"});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(ReportedRanks(run.out), c.ranks) << c.group << " " << c.scores;
    }
}

TEST(ReportCommand, BadEntriesPrintTheWorksheetsMessageOnly) {
    // The order of the checks shows in the messages. The HADS case has two bad scores and no
    // gender, and only the gender is reported. In "12,1x," the first score passes and 1x is named.
    // In "--scores=,9" the blank is accepted and 9 is refused for lying below 10. A wrong number
    // of scores gets the tool's own message, with its name in front.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--scale", "hads", "--scores", "x,99"},
         "You must specify the individual's gender when scoring the HADS\n"},
        {{"--scale", "dass21", "--scores", "12,1x,"},
         "INPUT ERROR\n(  Raw score on the DASS-21 Anxiety scale:  1x  )\n\nEnter numeric data only.\n"},
        {{"--scale", "panas", "--scores=,9"},
         "INPUT ERROR\n(  Raw score on the PANAS Negative Affect scale:  9.000  )\n"
         "The valid range for PANAS raw scores is from  10 to 50  \n"},
        {{"--scale", "sad", "--scores", "1,2,3"},
         "varnel-score: --scores takes 2 comma-separated scores for the sAD (depression,anxiety); leave one "
         "empty "
         "for a blank field\n"},
        {{"--scale", "dass", "--scores", "1,2"},
         "varnel-score: --scores takes 3 comma-separated scores for the DASS (depression,anxiety,stress); "
         "leave one "
         "empty for a blank field\n"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> all = {"report"};
        all.insert(all.end(), args.begin(), args.end());
        const auto run = RunTool(all);
        EXPECT_EQ(run.code, 2) << message;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, message);
    }
}

TEST(ReportCommand, RejectsBadArguments) {
    // Apart from the option under test the arguments are well formed: "1,2" has the two scores
    // that sad and hads take. The last two cases are an unknown command and no command at all.
    const std::vector<std::vector<std::string>> cases = {
        {"report", "--scores", "1,2"},
        {"report", "--scale", "bdi", "--scores", "1,2"},
        {"report", "--scale", "sad", "--scores", "1,2", "--level", "99"},
        {"report", "--scale", "sad", "--scores", "1,2", "--method", "exact"},
        {"report", "--scale", "sad", "--scores", "1,2", "--list", "--suppress"},
        {"report", "--scale", "hads", "--scores", "1,2", "--gender", "x"},
        {"score", "--scale", "sad"},
        {},
    };
    for (const auto& args : cases) {
        const auto run = RunTool(args);
        // The leading colons are needed: inside varnel, plain testing would find varnel::testing,
        // not GoogleTest's namespace.
        EXPECT_EQ(run.code, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

TEST(ReportCommand, HelpAndVersionGoToStandardOutput) {
    // Help is asked for without --scale or --scores, so it must be answered before required
    // options are checked.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"report", "--help"}, {"batch", "-h"}, {"table", "--help"}}) {
        const auto run = RunTool(args);
        EXPECT_EQ(run.code, 0);
        EXPECT_NE(run.out.find("Usage: varnel-score"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
    EXPECT_NE(RunTool({"report", "--help"}).out.find("nothing wraps them"), std::string::npos);
    const auto version = RunTool({"--version"});
    EXPECT_EQ(version.code, 0);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the version itself open.
    EXPECT_EQ(version.out.rfind("varnel-score ", 0), 0u);
}

}  // namespace
}  // namespace varnel
