// Norms files on the command line: the built-in scales exported and read
// back give the same output byte for byte; --norms, --group and
// --group-column; a file that cannot be used stops the run before any output.
#include <gtest/gtest.h>

#include <algorithm>

#include "CliTestSupport.hpp"
#include "cli/files/WholeFiles.hpp"
#include "study/BatchColumns.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;

// Takes the first list by value, so the caller's list stays as it was and calls can be nested:
// Args(Args(command, option), rest) gives the command, then the option, then the rest.
std::vector<std::string> Args(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The same arguments after --scale KEY and after --norms FILE give the same
// exit code and the same bytes on both streams.
void ExpectSameRun(const std::vector<std::string>& command, const std::string& key, const std::string& file,
                   const std::vector<std::string>& rest) {
    // The two runs differ only in this pair of arguments, which goes after the command and any
    // operand of it, such as the study path of batch. Any difference in the results therefore
    // comes from where the norms were read.
    const auto builtIn = RunTool(Args(Args(command, {"--scale", key}), rest));
    const auto fromFile = RunTool(Args(Args(command, {"--norms", file}), rest));
    // The label shows the bare key in place of either option, since it describes both runs; the
    // file run's error text is added to the exit code check alone.
    const std::string where = ::testing::PrintToString(Args(Args(command, {key}), rest));
    EXPECT_EQ(fromFile.code, builtIn.code) << where << fromFile.err;
    EXPECT_EQ(fromFile.out, builtIn.out) << where;
    EXPECT_EQ(fromFile.err, builtIn.err) << where;
    // Two runs that both printed nothing would pass the three comparisons above, so at least one
    // stream must hold something. A refusal counts: its message is compared like any other output.
    EXPECT_NE(builtIn.out + builtIn.err, "") << where;
}

// Every score at the middle of its range, as "A,B[,C]".
std::string MiddleScores(const ScaleDescription& scale) {
    std::string scores;
    // Only the first fieldCount subscales are read, so the text has exactly one score for each
    // field the scale takes.
    for (int k = 0; k < scale.fieldCount; ++k) {
        const SubscaleDescription& slot = scale.subscales[static_cast<std::size_t>(k)];
        if (k > 0) scores += ',';
        // Integer division drops the half: a range of 0 to 21 gives 10.
        scores += std::to_string((slot.lowestScore + slot.highestScore) / 2);
    }
    return scores;
}

// A study of the scale's columns with a full row, blanks, missing codes, a
// score out of range, a fraction, text, and an unknown or blank group.
std::string SmallStudy(const ScaleDescription& scale) {
    // The header takes every key in the order given here, while the rows below write fieldCount
    // scores and then, for a grouped scale, one group. The two line up only while the keys keep
    // that order and number.
    const std::vector<std::string> keys = ScaleColumnKeys(scale);
    std::string csv = "id";
    for (const std::string& key : keys) csv += "," + key;
    csv += "\n";
    const bool grouped = scale.groupSelectsNorms();
    // Each row is the id, the first score, the score for all later fields, and the group.
    const std::vector<std::vector<std::string>> rows = {
        {"1", "12", "12", "f"},   {"2", "", "3", "m"},    {"3", "NA", ".", "F"}, {"4", "99", "2", "male"},
        {"5", "2.75", "x1", "m"}, {"6", "10", "10", "x"}, {"7", "10", "10", ""}, {"8", "-1", "10", "f"},
    };
    for (const auto& row : rows) {
        csv += row[0];
        // The index stops at 2, so that a third field repeats the second score instead of running
        // into the group in row[3]. With three fields, row 2 becomes "2,,3,3": the first is blank
        // and the others are 3.
        for (int k = 0; k < scale.fieldCount; ++k) csv += "," + row[1 + std::min(k, 1)];
        // A scale without groups has no column for this value, and writing it would make the rows
        // longer than the header.
        if (grouped) csv += "," + row[3];
        csv += "\n";
    }
    return csv;
}

// Each scale of the catalogue is exported once, and that one file then stands in for the built-in
// scale in table, report and batch. Refused runs are compared as strictly as successful ones, so
// the arguments need not all suit each scale.
TEST(NormsOption, ExportedBuiltInScalesGiveTheSameOutputByteForByte) {
    ScratchFolder folder;
    for (const SharedScale& scale : ScaleCatalogue()) {
        const std::string& key = scale->key;
        const std::string file = folder.file(key + ".json");
        const auto exported = RunTool({"norms", "export", "--scale", key, "-o", file});
        ASSERT_EQ(exported.code, 0) << exported.err;
        EXPECT_EQ(exported.out, "");
        // Both option names are tried, with labels and codes in differing case. The last, empty
        // entry gives no group, which a scale may refuse; the file must then be refused in the
        // same words. An ungrouped scale gets a single empty entry so that the loop below still
        // runs once.
        const std::vector<std::vector<std::string>> groups =
            scale->groupSelectsNorms() ? std::vector<std::vector<std::string>>{{"--gender", "female"},
                                                                               {"--gender", "m"},
                                                                               {"--group", "Male"},
                                                                               {"--group", "f"},
                                                                               {}}
                                       : std::vector<std::vector<std::string>>{{}};
        for (const auto& group : groups) {
            for (const char* format : {"text", "csv", "json"}) {
                ExpectSameRun({"table"}, key, file, Args({"--format", format, "--method", "midp"}, group));
            }
            for (const char* format : {"text", "json"}) {
                // Besides complete scores, ",3," leaves the fields around the second one blank,
                // and "1,2" gives two scores whatever number the scale has. Whether accepted or
                // refused, the result must be the same from both sources.
                for (const std::string& scores :
                     {MiddleScores(*scale), std::string(",3,"), std::string("1,2")}) {
                    ExpectSameRun({"report"}, key, file,
                                  Args({"--scores", scores, "--format", format, "--level", "90"}, group));
                }
            }
        }
        ExpectSameRun({"report"}, key, file,
                      {"--scores", MiddleScores(*scale), "--suppress", "--notes", "n"});
        // The study is named after the key because all scales share one folder. Its odd rows make
        // batch report problems, so the messages and exit code are put to the test along with the
        // scored rows.
        const std::string study = folder.file(key + "-study.csv");
        WriteFileAtomically(study, SmallStudy(*scale));
        ExpectSameRun({"batch", study}, key, file, {"--method", "classical"});
    }
}

TEST(NormsOption, ExportWritesStandardOutputOrAFileInPlace) {
    ScratchFolder folder;
    const auto plain = RunTool({"norms", "export", "--scale", "sad"});
    ASSERT_EQ(plain.code, 0) << plain.err;
    // A lone "-" as the output name means standard output, the same as leaving -o out.
    EXPECT_EQ(RunTool({"norms", "export", "--scale", "sad", "-o", "-"}).out, plain.out);
    EXPECT_NE(plain.out.find("\"key\": \"sad\""), std::string::npos);
    // A norms file read and written back is the same file.
    const std::string file = folder.file("sad.json");
    ASSERT_EQ(RunTool({"norms", "export", "--scale", "sad", "-o", file}).code, 0);
    // The file must hold the very bytes that went to standard output, with nothing added at the
    // end. This also makes plain.out a fair reference for the read-back check that follows.
    EXPECT_EQ(ReadWholeFile(file), plain.out);
    EXPECT_EQ(RunTool({"norms", "export", "--norms", file}).out, plain.out);
    // Only the file itself is left: the temporary one was renamed into place.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"sad.json"});
}

TEST(NormsOption, ABadNormsFileStopsTheRunBeforeAnyOutput) {
    ScratchFolder folder;
    const std::string broken = folder.file("broken.json");
    WriteFileAtomically(broken, "{\"format\": \"varnel-norms 1\",\n  \"key\": }\n");
    const std::string study = folder.file("study.csv");
    WriteFileAtomically(study, "depression,anxiety\n1,2\n");
    // Two of the runs name this path as their output. It must never come into being, which the
    // count of files at the end of the test confirms.
    const std::string output = folder.file("scored.csv");
    const std::vector<std::vector<std::string>> runs = {
        {"batch", study, "--norms", broken, "-o", output},
        {"batch", study, "--norms", broken},
        {"table", "--norms", broken},
        {"report", "--norms", broken, "--scores", "1,2", "--format", "json"},
        {"norms", "export", "--norms", broken, "-o", output},
    };
    for (const auto& args : runs) {
        const auto run = RunTool(args);
        EXPECT_EQ(run.code, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the given text.
        EXPECT_EQ(run.err.rfind("varnel-score: " + broken + ": line 2, column ", 0), 0) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // A file that cannot be opened has no place to name, so its message has another form: "cannot
    // read", then the path.
    const auto missing = RunTool({"table", "--norms", folder.file("none.json")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err.rfind("varnel-score: cannot read " + folder.file("none.json") + ": ", 0), 0);
    EXPECT_EQ(folder.names().size(), 2u);  // the broken file and the study
}

// A device that never ends is read only to one byte past the largest norms file.
TEST(NormsOption, AnEndlessFileIsRefusedAtTheLargestSize) {
    // This needs a platform that has /dev/zero. It yields bytes without end, so a reader that
    // waited for the end of the file before checking the size would never return.
    const auto endless = RunTool({"table", "--norms", "/dev/zero"});
    EXPECT_EQ(endless.code, 2);
    EXPECT_EQ(endless.err,
              "varnel-score: /dev/zero: /: a norms file is at most 64 MiB; this one is larger\n");
}

TEST(NormsOption, ExactlyOneOfScaleAndNormsIsGiven) {
    // No x.json is created, so the cases giving both options also show that the clash is reported
    // before the file is opened. These messages start with their own text, without the
    // "varnel-score: " prefix.
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"table"}, "--scale or --norms is required"},
             {{"report", "--scores", "1,2"}, "--scale or --norms is required"},
             {{"batch", "-"}, "--scale or --norms is required"},
             {{"norms", "export"}, "--scale or --norms is required"},
             {{"table", "--scale", "sad", "--norms", "x.json"}, "--scale and --norms exclude each other"},
             {{"norms", "export", "--scale", "sad", "--norms", "x.json"},
              "--scale and --norms exclude each other"},
         }) {
        const auto run = RunTool(args);
        EXPECT_EQ(run.code, 2) << message;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(message, 0), 0) << run.err;
    }
}

// A file of two groups whose second is the default, named by codes the
// HADS does not know.
constexpr const char* AgeGroups = R"({
  "format": "varnel-norms 1", "key": "mood", "title": "MOOD",
  "subscales": [{"name": "Worry", "key": "worry", "lowest": 0, "highest": 3},
                {"name": "Sadness", "key": "sadness", "lowest": 0, "highest": 2}],
  "grouping": {"name": "age", "default": "adult"},
  "groups": [
    {"label": "young", "codes": ["y", "18-25"], "sampleSize": 10,
     "counts": {"worry": [4, 3, 2, 1], "sadness": [5, 3, 2]}},
    {"label": "adult", "codes": ["a"], "sampleSize": 6,
     "counts": {"worry": [1, 2, 3, 0], "sadness": [2, 2, 2]}}
  ]
}
)";

TEST(NormsOption, GroupIsNamedByLabelOrCodeInAnyCase) {
    ScratchFolder folder;
    const std::string file = folder.file("mood.json");
    WriteFileAtomically(file, AgeGroups);
    const auto young = RunTool({"table", "--norms", file, "--group", "young", "--format", "csv"});
    ASSERT_EQ(young.code, 0) << young.err;
    // The label in capitals, a code, and a code with blanks around it must all select the group
    // that "young" does.
    for (const char* name : {"YOUNG", "y", " 18-25 "}) {
        EXPECT_EQ(RunTool({"table", "--norms", file, "--group", name, "--format", "csv"}).out, young.out);
    }
    // Without a group, the default one: the adults.
    const auto fallback = RunTool({"table", "--norms", file, "--format", "csv"});
    EXPECT_EQ(fallback.out, RunTool({"table", "--norms", file, "--group", "a", "--format", "csv"}).out);
    // The two groups have to give different tables, or the comparisons above would hold whichever
    // group was chosen.
    EXPECT_NE(fallback.out, young.out);
    const auto report =
        RunTool({"report", "--norms", file, "--scores", "1,2", "--group", "Y", "--format", "json"});
    // The member is called "age" after the file's own grouping name, and its value is the label
    // "young" although the group was asked for by the code "Y".
    EXPECT_NE(report.out.find("\"scale\":\"mood\",\"age\":\"young\""), std::string::npos) << report.out;

    const auto unknown = RunTool({"report", "--norms", file, "--scores", "1,2", "--group", "old"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.out, "");
    // The choices are listed with the labels of all groups first, then their codes, both in file
    // order.
    EXPECT_EQ(unknown.err, "varnel-score: Unknown age \"old\": use young, adult, y, 18-25 or a\n");
    // --gender names a group as --group does, and here it names none.
    EXPECT_EQ(RunTool({"table", "--norms", file, "--gender", "f"}).code, 2);
}

// Columns count characters: a scale named with accented letters lines up as
// its plain twin of the same lengths does, in the report (with its generated
// summary lines) and in the table.
TEST(NormsOption, AccentedNamesKeepTheColumns) {
    ScratchFolder folder;
    // The search goes on behind the inserted text, so a replacement that contained the searched
    // text would not be replaced again without end.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        return text;
    };
    const auto accented = [&](const std::string& text) {
        return replaced(replaced(text, "MOOD", "HUMÖR"), "Worry", "Sörge");
    };
    const std::string plainFile = folder.file("plain.json");
    const std::string accentedFile = folder.file("accented.json");
    // The plain title is HUMOR and not MOOD because it must have as many characters as HUMÖR,
    // five. In UTF-8 the accented title takes six bytes, as Sörge does against the five of Worry.
    WriteFileAtomically(plainFile, replaced(AgeGroups, "MOOD", "HUMOR"));
    WriteFileAtomically(accentedFile, accented(AgeGroups));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"report", "--scores", "1,2", "--group", "y"},
          std::vector<std::string>{"report", "--scores", "1,", "--group", "a", "--method", "midp"},
          std::vector<std::string>{"table", "--group", "y"}}) {
        const auto plain =
            RunTool(Args({command[0], "--norms", plainFile}, {command.begin() + 1, command.end()}));
        ASSERT_EQ(plain.code, 0) << plain.err;
        const auto withAccents =
            RunTool(Args({command[0], "--norms", accentedFile}, {command.begin() + 1, command.end()}));
        // The expected text is the plain output with only the names exchanged: HUMOR goes back to
        // MOOD so that accented() can turn it into HUMÖR. The padding is left untouched, so a
        // column measured in bytes would come out one space short and fail here.
        EXPECT_EQ(withAccents.out, accented(replaced(plain.out, "HUMOR", "MOOD")));
    }
}

TEST(NormsOption, GroupOfTheHadsAndOfScalesWithoutGroups) {
    const auto byGroup = RunTool({"table", "--scale", "hads", "--group", "MALE"});
    ASSERT_EQ(byGroup.code, 0) << byGroup.err;
    EXPECT_EQ(byGroup.out, RunTool({"table", "--scale", "hads", "--gender", "m"}).out);
    const auto unknown = RunTool({"table", "--scale", "hads", "--group", "x"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err, "varnel-score: Unknown gender \"x\": use female, male, f or m\n");
    const auto missing = RunTool({"table", "--scale", "hads"});
    EXPECT_EQ(missing.code, 2);
    // With no group at all the message is a sentence of its own, without the program's prefix that
    // the unknown group gets.
    EXPECT_EQ(missing.err, "You must specify the individual's gender when scoring the HADS\n");
    const auto none = RunTool({"report", "--scale", "dass21", "--scores", "1,2,3", "--group", "f"});
    EXPECT_EQ(none.code, 2);
    EXPECT_EQ(none.err, "varnel-score: --group f: the DASS-21 has no groups\n");
    // Giving both options is refused even when they name the same group.
    EXPECT_EQ(RunTool({"table", "--scale", "hads", "--group", "f", "--gender", "f"}).code, 2);
}

TEST(NormsOption, GroupColumnIsTheColumnOfTheGrouping) {
    ScratchFolder folder;
    const std::string study = folder.file("study.csv");
    // The sex and gender columns disagree in every row, so reading the wrong one changes the
    // scored output.
    WriteFileAtomically(study, "depression,anxiety,sex,gender\n3,4,f,m\n11,9,M,f\n,2,x,f\n");
    const auto byOption = RunTool({"batch", study, "--scale", "hads", "--group-column", "SEX"});
    const auto byColumn = RunTool({"batch", study, "--scale", "hads", "--column", "gender=sex"});
    EXPECT_EQ(byOption.code, 1);  // the unknown "x"
    EXPECT_EQ(byOption.out, byColumn.out);
    EXPECT_EQ(byOption.err, byColumn.err);
    // Without the option the gender column is used. The outputs must differ, or the equal results
    // above would not show that the option had any effect.
    EXPECT_NE(byOption.out, RunTool({"batch", study, "--scale", "hads"}).out);

    const auto groupless = RunTool({"batch", study, "--scale", "sad", "--group-column", "sex"});
    EXPECT_EQ(groupless.code, 2);
    EXPECT_EQ(groupless.err, "varnel-score: --group-column sex: the sAD has no groups\n");
    // Both options assign a column to the same grouping, so the run is refused with nothing
    // written, although each would be accepted by itself.
    const auto twice =
        RunTool({"batch", study, "--scale", "hads", "--group-column", "sex", "--column", "gender=gender"});
    EXPECT_EQ(twice.code, 2);
    EXPECT_EQ(twice.out, "");
}

}  // namespace
}  // namespace varnel
