// Batch runs on studies as they come: their own column names, two scales in
// two passes, partly bad rows, other delimiters, files named for another
// format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CliTestSupport.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/StatReader.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;

// Two scales of one study, under the study's own names.
constexpr const char* TwoScaleStudy =
    "ID,HADS_D,hads_a,sex,dass_d,dass_a,dass_s\n"
    "1,3,4,f,10,6,8\n"
    "2,11,9,m,21,,17\n"
    "3,,2,F,0,0,0\n";

// The same study's columns of one scale under the names the tool knows.
constexpr const char* HadsAlone = "depression,anxiety,gender\n3,4,f\n11,9,m\n,2,F\n";
constexpr const char* DassAlone = "depression,anxiety,stress\n10,6,8\n21,,17\n0,0,0\n";

// The names differ in case from the study's header on purpose: HADS_A has to find hads_a, and Sex
// has to find sex.
const std::vector<std::string> HadsMapping = {"--column",       "depression=hads_d", "--column",
                                              "ANXIETY=HADS_A", "--column",          "gender=Sex"};
const std::vector<std::string> DassMapping = {"--column",       "depression=dass_d", "--column",
                                              "anxiety=dass_a", "--column",          "stress=dass_s"};

// Puts the column options after the fixed arguments of a command, so that one mapping can serve
// several runs.
std::vector<std::string> Args(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A number as a .sav file gives it back ("92.955" for "92.9550"); any other
// cell as it is.
std::string Normalised(const std::string& cell) {
    char* end = nullptr;
    const double number = std::strtod(cell.c_str(), &end);
    // A cell counts as a number only if strtod used all of it. The empty cell needs its own test:
    // strtod would stop at its end with 0, and a blank would then compare equal to a zero score.
    if (cell.empty() || *end != '\0') return cell;
    char text[32];
    // Four decimals bring both spellings together: "92.955" and "92.9550" become "92.9550", and
    // "3" becomes "3.0000".
    std::snprintf(text, sizeof text, "%.4f", number);
    return text;
}

std::vector<std::string> Normalised(std::vector<std::string> cells) {
    for (std::string& cell : cells) cell = Normalised(cell);
    return cells;
}

// The cells a run adds, from the first added column on.
std::vector<std::vector<std::string>> AddedCells(const CsvTable& table, std::size_t from) {
    std::vector<std::vector<std::string>> cells;
    // Each row must have at least the given number of cells, or the range would start past its
    // end.
    for (const auto& row : table.rows) cells.emplace_back(row.begin() + static_cast<long>(from), row.end());
    return cells;
}

TEST(BatchStudy, TwoScalesScoreInTwoPassesUnderTheStudysOwnNames) {
    ScratchFolder folder;
    const std::string study = folder.file("study.csv");
    WriteFileAtomically(study, TwoScaleStudy);
    // The expected cells come from scoring each scale alone, under the names the tool knows, so
    // the test holds no score tables of its own.
    const CsvTable hadsAlone = ReadCsvTable(RunTool({"batch", "-", "--scale", "hads", "-q"}, HadsAlone).out);
    const CsvTable dassAlone =
        ReadCsvTable(RunTool({"batch", "-", "--scale", "dass21", "-q"}, DassAlone).out);

    // The extension selects the format of both outputs. The second pass reads what the first one
    // wrote, so the .sav round also shows that names and values survive being stored and read
    // again.
    for (const std::string extension : {".csv", ".sav"}) {
        const std::string first = folder.file("first" + extension);
        const std::string second = folder.file("second" + extension);
        // The prefix marks which pass added a column, which keeps the names of the two passes
        // apart in one file.
        const auto hads =
            RunTool(Args({"batch", study, "--scale", "hads", "--prefix", "hads_", "-o", first}, HadsMapping));
        ASSERT_EQ(hads.code, 0) << hads.err;
        const auto dass = RunTool(
            Args({"batch", first, "--scale", "dass21", "--prefix", "dass_", "-o", second}, DassMapping));
        ASSERT_EQ(dass.code, 0) << dass.err;
        // Row 2 has no anxiety score for the DASS, which makes it the one with a blank field. A
        // blank is not an error, so the exit code above is still 0.
        EXPECT_EQ(dass.err,
                  "varnel-score: 3 rows read: 2 scored in full, 1 with a blank field, 0 with an error\n");

        // Read back as CSV, so that both outputs are compared alike.
        const auto back = RunTool({"batch", second, "--scale", "panas", "-q", "--column", "positive=id",
                                   "--column", "negative=id", "--prefix", "check_"});
        // That third run is only a way to get the file as CSV text. It scores the id column as
        // both PANAS columns, and its own results, under the check_ prefix, are left out of the
        // comparison, as is its exit code.
        const CsvTable table = ReadCsvTable(back.out);
        std::vector<std::string> expectedHeader = {"ID",     "HADS_D", "hads_a", "sex",
                                                   "dass_d", "dass_a", "dass_s"};
        // The first three header names are the input columns of the run on one scale; what follows
        // are the columns the tool adds, here expected with their prefix.
        for (const std::string& name :
             std::vector<std::string>(hadsAlone.header.begin() + 3, hadsAlone.header.end()))
            expectedHeader.push_back("hads_" + name);
        for (const std::string& name :
             std::vector<std::string>(dassAlone.header.begin() + 3, dassAlone.header.end()))
            expectedHeader.push_back("dass_" + name);
        const std::size_t width = expectedHeader.size();
        // The check_ columns come after the expected ones, so the header may be wider. It must not
        // be narrower, since the ranges below are cut at this width.
        ASSERT_GE(table.header.size(), width) << extension;
        EXPECT_EQ(
            std::vector<std::string>(table.header.begin(), table.header.begin() + static_cast<long>(width)),
            expectedHeader)
            << extension;
        // The numbers are those of each scale scored alone.
        const auto hadsCells = AddedCells(hadsAlone, 3);
        const auto dassCells = AddedCells(dassAlone, 3);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            const auto& row = table.rows[r];
            std::vector<std::string> expected = hadsCells[r];
            // The HADS cells come first because that pass ran first and the second appended its
            // own after them.
            expected.insert(expected.end(), dassCells[r].begin(), dassCells[r].end());
            // Cells 0 to 6 are the study's own columns, so the comparison starts at 7 and stops
            // before the check_ columns.
            EXPECT_EQ(
                Normalised(std::vector<std::string>(row.begin() + 7, row.begin() + static_cast<long>(width))),
                Normalised(expected))
                << extension << " row " << r;
        }
    }
}

TEST(BatchStudy, ColumnNamesThatDoNotFitAreRefused) {
    struct Refused {
        std::vector<std::string> options;
        std::string message;
    };
    // The two refusals arise at different points: "positive" is not a column of this scale
    // whatever the input holds, while "depression" is, but the header has no column of the name
    // given for it.
    const std::vector<Refused> cases = {
        {{"--column", "positive=p"},
         "varnel-score: --column positive=p: the DASS-21 reads no \"positive\" column; its columns are "
         "depression, anxiety and stress\n"},
        {{"--column", "depression=dass_d"},
         "varnel-score: standard input: no \"dass_d\" column in the header row; the DASS-21 needs columns "
         "named "
         "dass_d (for depression), anxiety and stress (--column KEY=NAME names a column of your own)\n"},
    };
    for (const Refused& refused : cases) {
        const auto run = RunTool(Args({"batch", "-", "--scale", "dass21"}, refused.options),
                                 "depression,anxiety,stress\n1,2,3\n");
        // Nothing is written, not even a header, because the columns have to be settled before a
        // row can be scored.
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, refused.message);
    }
    // The three malformed pairs have no equals sign, no key and no name.
    for (const std::string wrong : {"depression", "=x", "depression="}) {
        EXPECT_EQ(RunTool({"batch", "-", "--scale", "dass21", "--column", wrong}, "").code, 2) << wrong;
    }
    // The keys differ only in case, so they name the same column twice, which is refused even
    // though the two column names differ.
    EXPECT_EQ(
        RunTool({"batch", "-", "--scale", "dass21", "--column", "depression=a", "--column", "Depression=b"},
                "")
            .code,
        2);
}

// The key side of --column follows the packages' rule: blanks around it
// trimmed, case ignored; a key so read twice is refused.
TEST(BatchStudy, ColumnKeysIgnoreSurroundingBlanksAndCase) {
    // The score column is called "d", so a run can succeed only if the key was recognised and the
    // mapping used.
    const std::string study = "d,anxiety,stress\n1,2,3\n";
    const auto plain = RunTool({"batch", "-", "--scale", "dass21", "-q", "--column", "depression=d"}, study);
    ASSERT_EQ(plain.code, 0) << plain.err;
    for (const std::string pair : {" depression=d", "Depression =d", "\tDEPRESSION\t=d"}) {
        const auto run = RunTool({"batch", "-", "--scale", "dass21", "-q", "--column", pair}, study);
        EXPECT_EQ(run.code, 0) << pair << ": " << run.err;
        EXPECT_EQ(run.out, plain.out) << pair;
    }
    const auto twice = RunTool(
        {"batch", "-", "--scale", "dass21", "--column", "depression=d", "--column", " Depression=e"}, study);
    EXPECT_EQ(twice.code, 2);
    // The message gives the key trimmed and in lower case, not as " Depression" was typed.
    EXPECT_NE(twice.err.find("--column: the column for \"depression\" is named twice"), std::string::npos)
        << twice.err;
}

// One bad field does not blank the others; the composite needs them all.
TEST(BatchStudy, ARowWithOneBadFieldKeepsTheOthers) {
    // Depression 17 and anxiety 13 are within the 0 to 21 range; stress 22 is one past it.
    const auto run = RunTool({"batch", "-", "--scale", "dass21"}, "depression,anxiety,stress\n17,13,22\n");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(
        run.err,
        "varnel-score: 1 row read: 0 scored in full, 0 with a blank field, 1 with an error (1 of them partly "
        "scored)\n");
    const CsvTable table = ReadCsvTable(run.out);
    ASSERT_EQ(table.rows.size(), 1u);
    const auto& row = table.rows[0];
    // Three input cells come first, then four cells for each scale: depression from 3, anxiety
    // from 7, stress from 11.
    EXPECT_EQ(row[3], "17");
    EXPECT_EQ(row[7], "13");
    // The eight blank cells are the four for stress and the four for the composite after them. The
    // last cell is left out because it holds the error message.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 11, row.end() - 1), std::vector<std::string>(8, ""));
    EXPECT_EQ(
        row.back(),
        "INPUT ERROR; (  Raw score on the DASS-21 Stress scale:  22.000  ); The valid range for DASS-21 raw "
        "scores is from 0 to 21");
}

TEST(BatchStudy, SemicolonsAndTabsAreToldByTheHeaderOrNamed) {
    // The comma-separated run is the pattern for the others, with a first column name that needs
    // no quotes.
    const CsvTable comma = ReadCsvTable(
        RunTool({"batch", "-", "--scale", "sad", "-q"}, "label,anxiety,depression\n1,2,3\n").out);
    struct Dialect {
        std::string input;
        std::vector<std::string> options;
        char delimiter;
    };
    // Each first header name holds another separator inside quotes. It must stay one cell and must
    // not mislead the choice of delimiter, whether that is read from the header or named by
    // option.
    const std::vector<Dialect> cases = {
        {"\"a,b\";anxiety;depression\n1;2;3\n", {}, ';'},
        {"\"a,b\"\tanxiety\tdepression\n1\t2\t3\n", {}, '\t'},
        {"\"a,b\"\tanxiety\tdepression\n1\t2\t3\n", {"--delimiter", "tab"}, '\t'},
        {"\"a;b\",anxiety,depression\n1,2,3\n", {"--delimiter", "comma"}, ','},
    };
    for (const Dialect& dialect : cases) {
        const auto run =
            RunTool(Args({"batch", "-", "--scale", "sad", "-q"}, dialect.options), dialect.input);
        EXPECT_EQ(run.code, 0) << run.err;
        // Separated as the input was, and otherwise what a comma gives.
        CsvTable table = ReadCsvTable(run.out, dialect.delimiter);
        EXPECT_EQ(table.header[0], dialect.delimiter == ',' ? "a;b" : "a,b");
        // With the differing first name checked, it is replaced so that the rest of the header can
        // be compared as a whole.
        table.header[0] = "label";
        EXPECT_EQ(table.header, comma.header) << dialect.input;
        EXPECT_EQ(table.rows, comma.rows) << dialect.input;
    }
    // Named wrong, the header is one column without the score columns.
    const auto named =
        RunTool({"batch", "-", "--scale", "sad", "--delimiter", "comma"}, "anxiety;depression\n1;2\n");
    // Read with commas, "anxiety;depression" is a single column name, so neither score column is
    // found and the run is refused.
    EXPECT_EQ(named.code, 2);
}

// Content wins over the name, with a note; a name of no format is refused
// for the output rather than written as CSV under it.
TEST(BatchStudy, FilesAreReadAsWhatTheyAre) {
    ScratchFolder folder;
    const std::string csv = folder.file("study.csv");
    WriteFileAtomically(csv, "anxiety,depression\n1,2\n3,4\n");
    const std::string expected = RunTool({"batch", csv, "--scale", "sad", "-q"}).out;
    for (const std::string format : {"dta", "sav"}) {
        const std::string real = folder.file("real." + format);
        // The genuine file is made by the tool itself. Its x_ prefix keeps these added columns
        // apart from the y_ ones that the next run adds to the same data.
        ASSERT_EQ(RunTool({"batch", csv, "--scale", "sad", "-q", "--prefix", "x_", "-o", real}).code, 0);
        for (const std::string name : {"misnamed.csv", "unnamed"}) {
            const std::string misnamed = folder.file(name);
            // Both formats are copied to the same two names, so the second round has to replace
            // the files of the first.
            std::filesystem::copy_file(real, misnamed, std::filesystem::copy_options::overwrite_existing);
            const auto run = RunTool({"batch", misnamed, "--scale", "sad", "--prefix", "y_"});
            EXPECT_EQ(run.code, 0) << run.err;
            const std::string title = format == "dta" ? "Stata .dta" : "SPSS .sav";
            // Only the first line is compared, since the closing counts follow it. If there were
            // no line feed, npos + 1 would wrap to 0 and the empty result would fail the
            // comparison.
            EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
                      "varnel-score: " + misnamed + ": a " + title + " file by its content; read as one\n");
            EXPECT_EQ(ReadCsvTable(run.out).rows.size(), 2u) << format << " as " << name;
        }
    }
    const std::string spreadsheet = folder.file("scored.xlsx");
    const auto refused = RunTool({"batch", csv, "--scale", "sad", "-o", spreadsheet});
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err, "varnel-score: cannot write " + spreadsheet +
                               ": varnel-score writes .csv, .sav or .dta files; name the output so, or give "
                               "--output-format\n");
    // The refusal must come before the output is created, so no file of that name may be left.
    EXPECT_FALSE(std::filesystem::exists(spreadsheet));
    // With the format named outright the extension no longer matters, and the same file name is
    // accepted.
    EXPECT_EQ(
        RunTool({"batch", csv, "--scale", "sad", "-q", "--output-format", "csv", "-o", spreadsheet}).code, 0);
}

// PSPP writes portable files the reading library does not take: the message
// says what to do.
TEST(BatchStudy, APortableFileFromPsppNamesTheWayOut) {
    // A non-zero status from the shell covers PSPP being absent, in which case the test is skipped
    // instead of failing on machines without it.
    if (std::system("pspp --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "PSPP is not installed";
    ScratchFolder folder;
    const std::string syntax = folder.file("make.sps");
    const std::string portable = folder.file("study.por");
    // The syntax file defines two variables with two cases and exports them as a portable file, so
    // the input is PSPP's own work and not an imitation.
    WriteFileAtomically(
        syntax, "DATA LIST LIST /anxiety depression.\nBEGIN DATA\n1 2\n3 4\nEND DATA.\nEXPORT OUTFILE='" +
                    portable + "'.\n");
    // The quotes keep the path one shell argument. A failure here ends the test, as there would be
    // no portable file to read.
    ASSERT_EQ(std::system(("pspp -o /dev/null '" + syntax + "' >/dev/null 2>&1").c_str()), 0);
    const auto run = RunTool({"batch", portable, "--scale", "sad"});
    // Whether the file can be read depends on the installed library. If it can, there is no
    // refusal to check, so the test is skipped rather than failed.
    if (run.code == 0) GTEST_SKIP() << "this library reads PSPP's portable files";
    EXPECT_EQ(run.code, 2);
    // Only the advice is looked for, so the words around it can change without breaking the test.
    EXPECT_NE(run.err.find("can be opened in PSPP and saved as .sav, which varnel-score reads"),
              std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace varnel
