// `norms build`: a study counted into a norms file (counts, groups,
// statistics worked out by hand for a tiny study), refused cells, and the
// file built scoring that study in batch, table and report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "CliTestSupport.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/CsvReader.hpp"

namespace varnel {
namespace {

using Json = nlohmann::ordered_json;
using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolRun;

// Like the sAD: depression and anxiety 0-21, their sum gpd 0-42. Rows 4,
// 5 and 7 have a blank score or group.
constexpr const char* TinyStudy =
    "id,dep,anxiety,sex\n"
    "1,1,2,f\n"
    "2,3,0,m\n"
    "3,1,4,F\n"
    "4,,2,f\n"
    "5,NA,1,m\n"
    "6,5,5,m\n"
    "7,2,1,\n"
    "8,0,0,f\n";

// Pads a list of counts, indexed by score, with zeros to the full range, so a test writes out just
// the low scores. The size is the highest score plus one: 22 for 0-21 and 43 for 0-42.
std::vector<std::int64_t> CountsFrom(std::vector<std::int64_t> head, std::size_t size) {
    head.resize(size, 0);
    return head;
}

// The outcome of one build. The file is parsed only after exit code 0, so a test has to assert the
// code before it looks into the file.
struct Built {
    testing::ToolRun run;
    Json file;
};

// Writes the tiny study and builds norms from it, with further options appended at the end. The
// names study.csv and mine.json are relied on by tests that use the files again. The study's
// column is called dep, hence the column mapping, whose capitals also show that header names match
// regardless of case.
Built Build(const ScratchFolder& folder, const std::vector<std::string>& more) {
    const std::string study = folder.file("study.csv");
    WriteFileAtomically(study, TinyStudy);
    const std::string output = folder.file("mine.json");
    std::vector<std::string> args = {"norms", "build", study,      "--like",        "sad",
                                     "-o",    output,  "--column", "depression=DEP"};
    args.insert(args.end(), more.begin(), more.end());
    Built built{RunTool(args), {}};
    if (built.run.code == 0) built.file = Json::parse(ReadWholeFile(output));
    return built;
}

// Rows 1, 3 and 8 make up the group f and rows 2 and 6 the group m. Rows 4, 5 and 7 are left out
// as a whole, so a row with one blank score adds nothing to the counts of its other scores either.
TEST(NormsBuild, CountsEachGroupsRowsWithEveryScore) {
    ScratchFolder folder;
    const Built built = Build(
        folder, {"--group-column", "Sex", "--reliability", "depression=0.85", "--reliability", "GPD=0.9"});
    ASSERT_EQ(built.run.code, 0) << built.run.err;
    EXPECT_EQ(built.run.err,
              "varnel-score: 8 rows read: 5 counted in 2 groups, 3 left out (a blank or missing "
              "score or group)\n");
    const Json& file = built.file;
    EXPECT_EQ(file["key"], "sad-own");
    EXPECT_EQ(file["title"], "sAD own");
    // The name comes from the header row, where it is "sex", and not from the option, which says
    // "Sex".
    EXPECT_EQ(file["grouping"], Json({{"name", "sex"}}));
    ASSERT_EQ(file["groups"].size(), 2u);
    const Json& women = file["groups"][0];
    const Json& men = file["groups"][1];
    EXPECT_EQ(women["label"], "f");  // as first written; "F" counts with it
    EXPECT_EQ(women["sampleSize"], 3);
    // Position is score and value is number of rows: depression 1, 1, 0 gives one row at 0 and two
    // at 1.
    EXPECT_EQ(women["counts"]["depression"].get<std::vector<std::int64_t>>(), CountsFrom({1, 2}, 22));
    EXPECT_EQ(women["counts"]["anxiety"].get<std::vector<std::int64_t>>(), CountsFrom({1, 0, 1, 0, 1}, 22));
    // The sums are made per row before counting: 1 + 2 = 3, 1 + 4 = 5 and 0 + 0 = 0, so positions
    // 0, 3 and 5 hold one each.
    EXPECT_EQ(women["counts"]["gpd"].get<std::vector<std::int64_t>>(), CountsFrom({1, 0, 0, 1, 0, 1}, 43));
    EXPECT_EQ(men["label"], "m");
    EXPECT_EQ(men["sampleSize"], 2);
    EXPECT_EQ(men["counts"]["depression"].get<std::vector<std::int64_t>>(),
              CountsFrom({0, 0, 0, 1, 0, 1}, 22));
    EXPECT_EQ(men["counts"]["gpd"].get<std::vector<std::int64_t>>(),
              CountsFrom({0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}, 43));

    // Depression 0 1 1 3 5, anxiety 0 0 2 4 5, gpd 0 3 3 5 10.
    const Json& stats = file["statistics"];
    // Statistics cover all five counted rows, both groups together: (0 + 1 + 1 + 3 + 5) / 5 = 2.
    EXPECT_EQ(stats["depression"]["mean"], 2.0);
    EXPECT_EQ(stats["depression"]["median"], 1.0);
    EXPECT_EQ(stats["depression"]["sd"], 2.0);  // (4 + 1 + 1 + 1 + 9) / 4 = 4
    EXPECT_EQ(stats["depression"]["lowestObserved"], 0);
    EXPECT_EQ(stats["depression"]["highestObserved"], 5);
    EXPECT_EQ(stats["depression"]["reliability"], 0.85);
    EXPECT_DOUBLE_EQ(stats["anxiety"]["mean"].get<double>(), 2.2);
    EXPECT_EQ(stats["anxiety"]["median"], 2.0);
    // The squared deviations from 2.2 add up to 20.8, and dividing by 5 - 1 gives 5.2. The divisor
    // is one less than the number of rows, as for depression above.
    EXPECT_DOUBLE_EQ(stats["anxiety"]["sd"].get<double>(), std::sqrt(5.2));
    EXPECT_FALSE(stats["anxiety"].contains("reliability"));  // never made up
    EXPECT_DOUBLE_EQ(stats["gpd"]["mean"].get<double>(), 4.2);
    EXPECT_EQ(stats["gpd"]["median"], 3.0);
    // From the mean 21 / 5 = 4.2 the squared deviations add up to 54.8, and 54.8 / 4 = 13.7.
    EXPECT_DOUBLE_EQ(stats["gpd"]["sd"].get<double>(), std::sqrt(13.7));
    EXPECT_EQ(stats["gpd"]["highestObserved"], 10);
    // Given as "GPD" on the command line, stored under the key gpd.
    EXPECT_EQ(stats["gpd"]["reliability"], 0.9);

    // Each group's own lines, as the HADS lists its females' and males'
    // (women: depression 1 1 0, anxiety 2 4 0, gpd 3 5 0; men: depression 3 5).
    EXPECT_EQ(women["summary"], Json::parse(R"([
        "",
        " sAD own Depression (F ONLY)       0.67             1           0.58       0-1",
        " sAD own Anxiety (F ONLY)          2.00             2           2.00       0-4",
        "",
        " sAD own GPD (F ONLY)              2.67             3           2.52       0-5"])"));
    // Entry 0 is the blank line, so entry 1 is depression. The scores 3 and 5 have mean 4 and
    // standard deviation 1.41, the root of 2.
    EXPECT_EQ(men["summary"][1],
              " sAD own Depression (M ONLY)       4.00             4           1.41       3-5");
    const auto report =
        RunTool({"report", "--norms", folder.file("mine.json"), "--scores", "1,1", "--group", "m"});
    // The group's lines must follow directly after the overall summary, whose last figure is the
    // GPD reliability of 0.90, with one blank line between them.
    EXPECT_NE(report.out.find("0.90\n\n sAD own Depression (M ONLY) "), std::string::npos) << report.out;
    EXPECT_EQ(report.out.find("(F ONLY)"), std::string::npos);
}

TEST(NormsBuild, WithoutGroupColumnEveryRowWithItsScoresCounts) {
    ScratchFolder folder;
    const Built built = Build(folder, {"--key", "Mine", "--title", "My sAD", "-q"});
    ASSERT_EQ(built.run.code, 0) << built.run.err;
    EXPECT_EQ(built.run.err, "");
    EXPECT_EQ(built.file["key"], "Mine");
    EXPECT_EQ(built.file["title"], "My sAD");
    EXPECT_FALSE(built.file.contains("grouping"));
    ASSERT_EQ(built.file["groups"].size(), 1u);
    EXPECT_FALSE(built.file["groups"][0].contains("label"));
    // Row 7 counts here although its sex is blank, because no group is asked for. Rows 4 and 5
    // still lack a score, which leaves six of the eight.
    EXPECT_EQ(built.file["groups"][0]["sampleSize"], 6);
    // Depression 0 1 1 2 3 5: the middle two averaged.
    EXPECT_EQ(built.file["statistics"]["depression"]["median"], 1.5);
}

// A group's label keeps to the summary's label column: "(LABEL ONLY)",
// else "(LABEL)", else no lines for any group.
TEST(NormsBuild, GroupLinesKeepTheLabelColumn) {
    // An empty first line marks the case where no group may have a summary. The second group, x,
    // would fit by itself, but twelve letters in the other label take the lines away from both.
    const struct {
        std::string label;
        std::string firstLine;
    } cases[] = {
        {"female", " sAD own Depression (FEMALE)       1.00             1                      1-1"},
        {std::string(12, 'w'), ""},
    };
    for (const auto& [label, firstLine] : cases) {
        ScratchFolder folder;
        const std::string study = folder.file("study.csv");
        WriteFileAtomically(study, "depression,anxiety,site\n1,2," + label + "\n3,1,x\n");
        const std::string output = folder.file("mine.json");
        const auto run =
            RunTool({"norms", "build", study, "--like", "sad", "--group-column", "site", "-o", output});
        ASSERT_EQ(run.code, 0) << run.err;
        const Json file = Json::parse(ReadWholeFile(output));
        EXPECT_EQ(file["groups"][0]["label"], label);
        if (firstLine.empty()) {
            EXPECT_FALSE(file["groups"][0].contains("summary")) << label;
            EXPECT_FALSE(file["groups"][1].contains("summary")) << label;
        } else {
            // A group of one row has no standard deviation, as the divisor would be 0, so that
            // column stays blank.
            EXPECT_EQ(file["groups"][0]["summary"][1], firstLine);
            // The form is chosen for each label by itself: x is short enough for "ONLY" even
            // though the other group had to drop the word.
            EXPECT_EQ(file["groups"][1]["summary"][1],
                      " sAD own Depression (X ONLY)       3.00             3                      3-3");
        }
    }
}

// Row numbers in these messages count data rows after the header, so "row 2" is the third line of
// the file. Groups are compared without regard to case, which is why f and F together are one
// group and are refused.
TEST(NormsBuild, RefusesWhatCannotBeCounted) {
    const struct {
        std::string study;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"depression,anxiety\n1,2\n3.5,1\n",
         {},
         "row 2, column depression: \"3.5\" is not a whole number from 0 to 21"},
        {"depression,anxiety\n1,2\n3,22\n",
         {},
         "row 2, column anxiety: \"22\" is not a whole number from 0 to 21"},
        {"depression,anxiety\n1,\n,2\n", {}, "no row has every score: there is nothing to count"},
        {"depression,anxiety,sex\n1,2,f\n2,2,F\n",
         {"--group-column", "sex"},
         "every row counted is in the one group"},
        {"depression,anxiety\n1,2\n",
         {"--group-column", "sex"},
         "--group-column sex: no column of that name"},
        {"depression\n1\n", {}, "no \"anxiety\" column in the header row"},
        {"depression,anxiety\n1,2\n",
         {"--reliability", "stress=0.8"},
         "--reliability stress: the sAD has no such subscale"},
        {"depression,anxiety\n1,2\n",
         {"--reliability", "gpd=1.2"},
         "--reliability gpd: a reliability is a number from 0 to 1"},
        {"depression,anxiety\n1,2\n",
         {"--title", "A title far too long for it"},
         "--title \"A title far too long for it\": "},
        {"depression,anxiety\n1,2\n", {"--key", "1st"}, "--key \"1st\": a key is"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        const std::string study = folder.file("study.csv");
        WriteFileAtomically(study, c.study);
        std::vector<std::string> args = {
            "norms", "build", study, "--like", "sad", "-o", folder.file("out.json")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunTool(args);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_EQ(run.out, "");
        // Searched for as a part of the output, since several cases give no more than the start of
        // the message.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("varnel-score: ", 0), 0) << run.err;
        // A refused build leaves the folder as it was: neither the output file nor a temporary one
        // may remain.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"study.csv"}) << c.message;
    }
}

TEST(NormsBuild, TheFileBuiltScoresItsStudy) {
    ScratchFolder folder;
    const Built built = Build(folder, {"--group-column", "sex"});
    ASSERT_EQ(built.run.code, 0) << built.run.err;
    const std::string norms = folder.file("mine.json");
    const std::string study = folder.file("study.csv");

    const auto batch = RunTool({"batch", study, "--norms", norms, "--column", "depression=dep", "-q"});
    EXPECT_EQ(batch.code, 1) << batch.err;  // row 7 names no group
    const CsvTable scored = ReadCsvTable(batch.out);
    ASSERT_EQ(scored.rows.size(), 8u);
    // Finds a column by name, so the checks do not depend on the order of the output columns. A
    // name that is absent gives the position past the last cell, so it must be used with columns
    // the run is known to write.
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(scored.header.begin(), scored.header.end(), name) -
                                        scored.header.begin());
    };
    // Row 1, a woman with depression 1: one of three below, two at it.
    EXPECT_EQ(scored.rows[0][column("depression_pr")], "66.6667");
    // Row 6, a man with depression 5: one below, one at it.
    EXPECT_EQ(scored.rows[5][column("depression_pr")], "75.0000");
    // The men's sums are 3 and 10. For 10 there is one below and one at it, and a score at the
    // same value counts half: (1 + 0.5) / 2 = 75%.
    EXPECT_EQ(scored.rows[5][column("gpd_pr")], "75.0000");
    EXPECT_NE(scored.rows[6][column("error")].find("You must specify the individual's sex"),
              std::string::npos)
        << scored.rows[6][column("error")];

    // The label was stored as "m"; the capital shows that a group is found regardless of case.
    const auto table = RunTool({"table", "--norms", norms, "--group", "M", "--format", "csv"});
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_NE(table.out.find("depression,5,1,1,75.0000,"), std::string::npos) << table.out;

    const auto report = RunTool({"report", "--norms", norms, "--group", "f", "--scores", "1,2"});
    ASSERT_EQ(report.code, 0) << report.err;
    EXPECT_NE(report.out.find("sAD own Depression"), std::string::npos) << report.out;
    // The sample size is 5, both groups together, although the report is for one group of 3.
    EXPECT_NE(report.out.find(" Summary statistics for sAD own normative sample (N= 5) :"), std::string::npos)
        << report.out;
}

TEST(NormsBuild, StatisticalFilesAreReadAsBatchReadsThem) {
    ScratchFolder folder;
    // depression 98 and 99 are user-missing (rows 3 and 7); gender F and M
    // are labelled Frau and Mann.
    const std::string study = std::string(VARNEL_CLI_TEST_DATA) + "/pspp_study.sav";
    const std::string norms = folder.file("pspp.json");
    const auto built =
        RunTool({"norms", "build", study, "--like", "dass21", "--group-column", "gender", "-o", norms});
    ASSERT_EQ(built.code, 0) << built.err;
    // The two rows left out are those with the user-missing codes 98 and 99: such a code is
    // treated as a blank score and not refused as a number out of range.
    EXPECT_EQ(built.err,
              "varnel-score: 12 rows read: 10 counted in 2 groups, 2 left out (a blank or missing "
              "score or group)\n");
    const Json file = Json::parse(ReadWholeFile(norms));
    ASSERT_EQ(file["groups"].size(), 2u);
    EXPECT_EQ(file["groups"][0]["label"], "Frau");
    // With value labels in the file the group is shown by its label, while the stored code is kept
    // beside it so that either can name the group.
    EXPECT_EQ(file["groups"][0]["codes"], Json::array({"F"}));
    EXPECT_EQ(file["groups"][0]["sampleSize"], 4);
    EXPECT_EQ(file["groups"][1]["label"], "Mann");
    EXPECT_EQ(file["groups"][1]["sampleSize"], 6);
    // --gender names the group coded F as --group does.
    const auto women = RunTool({"table", "--norms", norms, "--group", "frau"});
    ASSERT_EQ(women.code, 0) << women.err;
    EXPECT_EQ(RunTool({"table", "--norms", norms, "--gender", "female"}).out, women.out);
    // Here "m" is the code of the group labelled Mann. Comparing with the women's table makes sure
    // that the option really selects a group.
    EXPECT_NE(RunTool({"table", "--norms", norms, "--group", "m"}).out, women.out);
    // Every row of the study is scored by its own norms, by either name of its group.
    const auto batch = RunTool({"batch", study, "--norms", norms});
    EXPECT_EQ(batch.code, 0) << batch.err;
    // The user-missing scores count as blank fields and not as errors, which is why the exit code
    // is 0.
    EXPECT_NE(batch.err.find("12 rows read: 10 scored in full, 2 with a blank field, 0 with an error"),
              std::string::npos)
        << batch.err;
}

// A questionnaire of its own: worry 0-27 and mood 0-15, their sum, and two
// groups. Row 5 has a blank score and row 9 no group.
std::string OwnStudy() {
    std::string study = "id,worry,mood,sex\n";
    // Without rows 5 and 9 each group has five rows: f has 1, 3, 7, 10 and 12, and m has 2, 4, 6,
    // 8 and 11. The percentiles checked later rest on these values, so changing a row means
    // working them out again.
    const std::vector<std::string> rows = {"1,0,3,f", "2,27,15,m", "3,12,7,f",  "4,5,0,m",
                                           "5,,4,f",  "6,9,9,m",   "7,20,11,f", "8,14,2,m",
                                           "9,3,3,",  "10,8,6,f",  "11,1,1,m",  "12,26,14,f"};
    for (const std::string& row : rows) study += row + "\n";
    return study;
}

// Describes a scale from nothing, in place of --like. No key is given, so it has to come from the
// title, and mood is marked as the subscale where low ranks are the concern.
const std::vector<std::string> OwnScale = {
    "--title",        "Mood Study",  "--subscale",  "worry=Worry:0-27",       "--subscale",
    "mood=Mood:0-15", "--composite", "total=Total", "--low-ranks-of-concern", "mood",
    "--group-column", "sex"};

// Builds norms with the scale above from a study that the caller has already written. The output
// path is a parameter so that one test can build two files and compare them.
ToolRun BuildOwn(const std::string& study, const std::string& output, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"norms", "build", study, "-o", output, "-q"};
    args.insert(args.end(), OwnScale.begin(), OwnScale.end());
    args.insert(args.end(), more.begin(), more.end());
    return RunTool(args);
}

// Goes round in a circle: CSV to norms, norms to a scored .sav, and that .sav to norms again. The
// first norms file is then used by export, batch, table and report, so one that builds but cannot
// be used fails here.
TEST(NormsBuildOwnScale, CsvAndSavGiveTheSameFileWhichScoresTheStudy) {
    ScratchFolder folder;
    const std::string csv = folder.file("study.csv");
    WriteFileAtomically(csv, OwnStudy());
    const std::string fromCsv = folder.file("csv.json");
    const auto built = BuildOwn(csv, fromCsv);
    ASSERT_EQ(built.code, 0) << built.err;
    const std::string text = ReadWholeFile(fromCsv);
    const Json file = Json::parse(text);
    EXPECT_EQ(file["key"], "mood-study");  // from the title
    // Whole objects are compared, so the built file may hold nothing beyond what was described.
    // The captions and messages appear later, in the export.
    EXPECT_EQ(file["subscales"][0],
              Json::parse(R"({"name": "Worry", "key": "worry", "lowest": 0, "highest": 27})"));
    EXPECT_EQ(file["subscales"][1]["lowRanksOfConcern"], true);
    EXPECT_EQ(file["composite"], Json::parse(R"({"name": "Total", "key": "total"})"));
    EXPECT_EQ(file["groups"][0]["sampleSize"], 5);
    EXPECT_EQ(file["groups"][1]["sampleSize"], 5);
    EXPECT_EQ(file["groups"][0]["counts"]["total"].size(), 43u);  // 0 to 27 + 15

    // The texts left out are made in the built-ins' wording.
    const auto exported = RunTool({"norms", "export", "--norms", fromCsv});
    ASSERT_EQ(exported.code, 0) << exported.err;
    const Json full = Json::parse(exported.out);
    EXPECT_EQ(full["subscales"][0]["caption"], "Raw score on the Mood Study Worry scale:");
    EXPECT_EQ(full["subscales"][1]["rangeMessage"],
              "The valid range for Mood Study raw scores is from 0 to 15  ");
    EXPECT_EQ(full["summary"][0], " Summary statistics for Mood Study normative sample (N= 10) :");

    // The same study as a .sav (written by batch) counts into the same bytes.
    const std::string sav = folder.file("study.sav");
    ASSERT_EQ(RunTool({"batch", csv, "--norms", fromCsv, "-o", sav, "-q"}).code, 1);  // row 9: no group
    const std::string fromSav = folder.file("sav.json");
    const auto again = BuildOwn(sav, fromSav);
    ASSERT_EQ(again.code, 0) << again.err;
    // Equal as bytes, so the order of groups and the spelling of keys must not depend on the kind
    // of file the study came from.
    EXPECT_EQ(ReadWholeFile(fromSav), text);

    const auto batch = RunTool({"batch", csv, "--norms", fromCsv, "-q"});
    EXPECT_EQ(batch.code, 1) << batch.err;
    const CsvTable scored = ReadCsvTable(batch.out);
    ASSERT_EQ(scored.rows.size(), 12u);
    // Row 3, a woman with worry 12: 0, 8 below; 12 at it; 20, 26 above (row 5 left out).
    EXPECT_EQ(scored.rows[2][4], "12");                               // worry_raw
    EXPECT_EQ(scored.rows[2][5], "50.0000");                          // worry_pr: (2 + 0.5) / 5
    EXPECT_NE(scored.rows[8].back().find("sex"), std::string::npos);  // row 9's error names the grouping
    const auto table = RunTool({"table", "--norms", fromCsv, "--group", "m", "--format", "csv"});
    ASSERT_EQ(table.code, 0) << table.err;
    // The columns are score, number at it and number below it: one man has 27, and the other four,
    // with 1, 5, 9 and 14, are below.
    EXPECT_NE(table.out.find("worry,27,1,4,"), std::string::npos) << table.out;
    const auto report = RunTool({"report", "--norms", fromCsv, "--group", "f", "--scores", "12,7"});
    ASSERT_EQ(report.code, 0) << report.err;
    EXPECT_NE(report.out.find("Mood Study Total"), std::string::npos) << report.out;
}

TEST(NormsBuildOwnScale, RefusesADescriptionItCannotBuild) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The study itself is sound in all of these, so the refusal has to come from the options. Keys
    // are compared without regard to case, which makes worry and Worry a duplicate. A range must
    // run upwards, and an upper end of 1001 is already refused.
    const std::vector<Case> cases = {
        {{"--title", "2nd Scale", "--subscale", "worry=Worry:0-27"},
         "--title \"2nd Scale\" gives the key \"2nd-scale\", which is none"},
        {{"--title", "T", "--subscale", "worry=Worry:0-27", "--like", "sad"}, "--like excludes --subscale"},
        {{"--title", "T", "--subscale", "worry=Worry"}, "\"worry=Worry\" is not KEY=NAME:LOW-HIGH"},
        {{"--title", "T", "--subscale", "worry=Worry:9-3"}, "--subscale worry: 9-3 is no range"},
        {{"--title", "T", "--subscale", "worry=Worry:0-1001"}, "--subscale worry: 0-1001 is no range"},
        {{"--title", "T", "--subscale", "worry=Worry:0-27", "--composite", "total=Total"},
         "--composite sums two subscales or more"},
        {{"--title", "T", "--subscale", "worry=Worry:0-27", "--subscale", "Worry=Mood:0-15"},
         "have the key \"Worry\""},
        {{"--title", "T", "--subscale", "worry=Worry:0-27", "--low-ranks-of-concern", "mood"},
         "--low-ranks-of-concern mood: no subscale has this key; the keys are worry"},
        {{"--subscale", "worry=Worry:0-27"}, "--title is required with --subscale"},
        {{"--title", "T", "--subscale", "worry=Worry:0-27", "--subscale", "mood=Mood:0-15", "--subscale",
          "a=A:0-1", "--subscale", "b=B:0-1"},
         "--subscale: a scale has 1 to 3 subscales, not 4"},
        {{"--title", "T", "--subscale", "worry=Worry:0-27", "--reliability", "mood=0.8"},
         "--reliability mood: the T has no such subscale; its keys are worry"},
        {{}, "--like or --subscale is required"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::string study = folder.file("study.csv");
        WriteFileAtomically(study, OwnStudy());
        std::vector<std::string> args = {"norms", "build", study, "-o", folder.file("out.json")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunTool(args);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Even a complaint about the options alone must leave no output behind.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"study.csv"}) << c.message;
    }
}

// A group code the norms file could not hold, or that would name two
// groups, is the study's fault: refused with its row and column.
TEST(NormsBuildOwnScale, RefusesAGroupCodeWithAC1Control) {
    ScratchFolder folder;
    const std::string study = folder.file("study.csv");
    // The bytes C2 85 are the UTF-8 form of U+0085, a control character above the ASCII range, so
    // a check of single bytes below 0x20 would miss it.
    WriteFileAtomically(study, "worry,mood,sex\n1,2,f\n3,4,m\n5,6,f\xC2\x85\n");
    const auto run = BuildOwn(study, folder.file("out.json"));
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "varnel-score: " + study +
                           ": row 3, column sex: a group code may not hold control characters (tabs, line "
                           "breaks, ...)\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"study.csv"});
}

TEST(NormsBuildOwnScale, RefusesValueLabelsThatNameAnotherGroupsCode) {
    if (std::system("pspp --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "PSPP is not installed";
    ScratchFolder folder;
    const std::string syntax = folder.file("crossed.sps");
    // The labels are crossed: code 1 is called "2" and code 2 is called "1". The name "1" could
    // then mean either group, so the norms could not tell which one was asked for.
    WriteFileAtomically(syntax,
                        "DATA LIST LIST /worry mood sex (F8.0).\nBEGIN DATA\n1 2 1\n3 4 2\n5 6 1\nEND DATA.\n"
                        "VALUE LABELS sex 1 '2' 2 '1'.\nSAVE OUTFILE='" +
                            folder.file("crossed.sav") + "'.\n");
    ASSERT_EQ(std::system(("pspp -o /dev/null '" + syntax + "' >/dev/null 2>&1").c_str()), 0);
    const auto run = BuildOwn(folder.file("crossed.sav"), folder.file("out.json"));
    EXPECT_EQ(run.code, 2) << run.err;
    // Row 1 is still acceptable by itself. The clash appears with row 2, the first to bring the
    // other code, and that is the row named.
    EXPECT_NE(run.err.find("crossed.sav: row 2, column sex: the code \"2\" labelled \"1\""),
              std::string::npos)
        << run.err;
    // The refusal must speak of the study's own row and column, not of something read back.
    EXPECT_EQ(run.err.find("read back"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.json")));
}

// The norms of a Windows-1252 study hold its group labels as UTF-8, and
// batch matches the study's cells to them, writing the cells back as they were.
TEST(NormsBuildOwnScale, AWindows1252StudyIsScoredByItsOwnNorms) {
    ScratchFolder folder;
    const std::string study = folder.file("study.csv");
    // The umlauts are single Windows-1252 bytes and not valid UTF-8. Rows 1 and 3 differ in case,
    // the umlaut included, and must still fall into one group.
    WriteFileAtomically(study, "worry,mood,Geschlecht\n1,2,m\xE4nnlich\n3,4,weiblich\n5,6,M\xC4NNLICH\n");
    const std::string norms = folder.file("norms.json");
    const auto built =
        RunTool({"norms", "build", study, "-o", norms, "-q", "--title", "Mood", "--subscale",
                 "worry=Worry:0-27", "--subscale", "mood=Mood:0-15", "--group-column", "Geschlecht"});
    ASSERT_EQ(built.code, 0) << built.err;
    EXPECT_EQ(Json::parse(ReadWholeFile(norms))["groups"][0]["label"], "m\u00e4nnlich");
    // Once with the encoding left to be detected and once with it named; both must give the same
    // result.
    for (const std::vector<std::string>& encoding :
         {std::vector<std::string>{}, std::vector<std::string>{"--input-encoding", "windows-1252"}}) {
        std::vector<std::string> args = {"batch", study, "--norms", norms, "-q"};
        args.insert(args.end(), encoding.begin(), encoding.end());
        const auto batch = RunTool(args);
        EXPECT_EQ(batch.code, 0) << batch.out;
        // The study's cell keeps its original byte E4 although it was matched against a UTF-8
        // label. The 1 after it is the raw worry score, so the row was scored.
        EXPECT_NE(batch.out.find("\n1,2,m\xE4nnlich,1,"), std::string::npos) << batch.out;
        EXPECT_NE(batch.out.find("\n5,6,M\xC4NNLICH,5,"), std::string::npos) << batch.out;
    }
}

}  // namespace
}  // namespace varnel
