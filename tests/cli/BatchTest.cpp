/*
 * Runs the batch command in-process through RunTool and reads its CSV output back with
 * ReadCsvTable. The expected cells come from WorksheetRun, which takes the same texts through the
 * worksheet's own check and scoring, so the two routes must agree row by row. Other tests pin the
 * exit codes, the summary or error line on standard error, and what is left on disk. The last test
 * skips the command line and calls ScoreBatchRows directly, to compare doubles bit for bit between
 * thread counts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "CliTestSupport.hpp"
#include "cli/batch/BatchOutput.hpp"
#include "cli/batch/StatBatch.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/CsvReader.hpp"
#include "study/ArgumentNames.hpp"
#include "study/AsciiText.hpp"
#include "study/BatchScoring.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;
using testing::WorksheetRun;

// The first test is tied to this file's rows: ids 3, 4, 5, 9 and 10 must be the ones with errors,
// and the row order matters for the cells checked by index.
const std::string HadsStudy = std::string(VARNEL_CLI_TEST_DATA) + "/hads_study.csv";

// The result cells of one slot as the worksheet's scoring gives them.
std::vector<std::string> ExpectedCells(const SubscaleResult& result) {
    // A slot that was not entered still fills four cells, so the cells of later slots stay under
    // their headers.
    if (!result.entered) return {"", "", "", ""};
    // Same order as the added columns: raw, pr, lower, upper. The limits are held as proportions,
    // so 0.25 goes to PercentCell as 25.
    return {std::to_string(result.rawScore), PercentileRankCell(result),
            PercentCell(result.lowerProportion * 100), PercentCell(result.upperProportion * 100)};
}

TEST(BatchCommand, ScoresEveryRowAsTheWorksheetDoes) {
    const auto run = RunTool({"batch", HadsStudy, "--scale", "hads", "--method", "midp"});
    EXPECT_EQ(run.code, 1);  // some rows have errors
    // Each row counts once: 2 + 3 + 5 = 10. The three partly scored rows are ids 3, 4 and 9, where
    // one field fails and the other is scored; ids 5 and 10 get no score at all.
    EXPECT_EQ(
        run.err,
        "varnel-score: 10 rows read: 2 scored in full, 3 with a blank field, 5 with an error (3 of them "
        "partly scored); 1 fractional score cut to a whole number\n");
    const CsvTable input = ReadCsvTable(ReadWholeFile(HadsStudy));
    const CsvTable output = ReadCsvTable(run.out);
    EXPECT_TRUE(output.crlf);
    // Three slots of four cells and the error column make 13. The HADS has no third subscale, so
    // the names go from anxiety straight to gpd.
    const std::vector<std::string> added = {
        "depression_raw", "depression_pr", "depression_lower", "depression_upper",
        "anxiety_raw",    "anxiety_pr",    "anxiety_lower",    "anxiety_upper",
        "gpd_raw",        "gpd_pr",        "gpd_lower",        "gpd_upper",
        "error"};
    std::vector<std::string> header = input.header;
    header.insert(header.end(), added.begin(), added.end());
    EXPECT_EQ(output.header, header);
    // Stops the test on a mismatch, because the loop below indexes both tables with the same r.
    ASSERT_EQ(output.rows.size(), input.rows.size());

    // Keyed by the text of the first column. A row whose id is not listed must have an empty error
    // cell.
    const std::map<std::string, std::string> errors = {
        {"3", "INPUT ERROR; (  Raw score on the HADS Depression scale:  1x  ); Enter numeric data only."},
        {"4",
         "INPUT ERROR; (  Raw score on the HADS Depression scale:  22.000  ); The valid range for HADS raw "
         "scores is from  0 to 21"},
        {"5", "You must specify the individual's gender when scoring the HADS"},
        {"9",
         "INPUT ERROR; (  Raw score on the HADS Anxiety scale:  -3.000  ); The valid range for HADS raw "
         "scores is from  0 to 21"},
        {"10", "Unknown gender \"x\": use female, male, f or m"},
    };
    for (std::size_t r = 0; r < input.rows.size(); ++r) {
        const std::vector<std::string>& in = input.rows[r];
        const std::vector<std::string>& out = output.rows[r];
        const std::string& id = in[0];
        // Has to hold before the iterator arithmetic below: 6 input cells, 12 result cells and the
        // error make 19.
        ASSERT_EQ(out.size(), header.size());
        // The input cells must come back unchanged, even those that failed their check.
        EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 6), in) << "row " << id;
        const auto error = errors.find(id);
        if (id == "5" || id == "10") {
            // Without a gender no field is scored.
            EXPECT_EQ(out.back(), error->second) << "row " << id;
            EXPECT_EQ(std::vector<std::string>(out.begin() + 6, out.end() - 1),
                      std::vector<std::string>(12, ""));
            continue;
        }
        // A field that fails its check is left blank, the others are scored
        // as the worksheet scores them alone.
        const bool badDepression = id == "3" || id == "4";
        const bool badAnxiety = id == "9";
        // A cell of nothing but blanks is handed over as empty, since the batch counts it as a
        // blank field and not as an error.
        const std::string depression = TrimBlanks(in[2]).empty() || badDepression ? "" : in[2];
        const std::string anxiety = badAnxiety ? "" : in[3];
        // The third text is empty because the HADS has two fields. The command above gave no
        // --level, so the 95 here also pins the default level.
        const auto scored = WorksheetRun(ScaleKind::Hads, ParseGender(in[4]), {depression, anxiety, ""},
                                         IntervalMethod::MidP, 95);
        // Throws, and so fails the test, if the worksheet answers with a message: the bad fields
        // were emptied above, so results are due.
        const CaseResults& results = std::get<CaseResults>(scored);
        std::vector<std::string> expected;
        // Slot 2 has no HADS subscale and no columns; slot 3 is the GPD.
        for (const std::size_t k : {0u, 1u, 3u}) {
            const auto cells = ExpectedCells(results[k]);
            expected.insert(expected.end(), cells.begin(), cells.end());
        }
        expected.push_back(error == errors.end() ? "" : error->second);
        EXPECT_EQ(std::vector<std::string>(out.begin() + 6, out.end()), expected) << "row " << id;
    }
    // A few cells worked out by hand from the female HADS table (N = 2205).
    EXPECT_EQ(output.rows[0][7], "50.9524");  // depression 3: (265 / 2 + 991) / 2205
    EXPECT_EQ(output.rows[0][14], "7");       // GPD = 3 + 4
    EXPECT_EQ(output.rows[5][10], "12");      // 12.7 scores as 12; blanks are a blank field
}

TEST(BatchCommand, WritesTheOutputFileOnlyAndExitsZeroWhenEveryRowScores) {
    ScratchFolder folder;
    const std::string input = folder.file("study.csv");
    // The header has an extra column and mixed case, and the rows cover the lowest scores, the
    // highest and none.
    WriteFileAtomically(input, "ID,depression,Anxiety,stress\n7,0,0,0\n8,21,21,21\n9,,,\n");
    const std::string output = folder.file("scored.csv");
    const auto run = RunTool({"batch", input, "--scale", "dass21", "-o", output, "--level", "90"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "varnel-score: 3 rows read: 2 scored in full, 1 with a blank field, 0 with an error\n");
    const CsvTable table = ReadCsvTable(ReadWholeFile(output));
    // This input ends its lines with LF, and the output has to do the same.
    EXPECT_FALSE(table.crlf);
    ASSERT_EQ(table.rows.size(), 3u);
    ASSERT_EQ(table.header.size(), 4u + 16u + 1u);
    // Index 16 is 4 input columns plus three subscale slots of 4 cells.
    EXPECT_EQ(table.header[16], "gpd_raw");
    EXPECT_EQ(table.rows[1][16], "63");  // the GPD of three top scores
    std::vector<std::string> blankRow(21, "");
    blankRow[0] = "9";
    EXPECT_EQ(table.rows[2], blankRow);  // all fields blank: nothing scored, no error
    // Just the input and the output: writing must leave no temporary file behind.
    EXPECT_EQ(folder.names().size(), 2u);
}

TEST(BatchCommand, ReadsStandardInputForADash) {
    // Without -o the table goes to standard output. Two input columns put depression_raw at index
    // 2 and anxiety_raw at 6.
    const auto run = RunTool({"batch", "-", "--scale", "sad"}, "Anxiety,Depression\n0,1\n");
    EXPECT_EQ(run.code, 0) << run.err;
    const CsvTable table = ReadCsvTable(run.out);
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.header[2], "depression_raw");
    EXPECT_EQ(table.rows[0][2], "1");  // found by name, not by place
    EXPECT_EQ(table.rows[0][6], "0");
}

TEST(BatchCommand, AnUnusableFileIsOneLineOnStandardErrorAndNoOutput) {
    ScratchFolder folder;
    const std::string output = folder.file("scored.csv");
    // An output file that already exists must survive a failed run byte for byte.
    WriteFileAtomically(output, "left from an earlier run\n");
    // Each content is paired with the message expected after the input's path. The UTF-16 text
    // needs its explicit length of 8, as the string would otherwise end at the first zero byte,
    // and its literal is split so that the d is not read as another hex digit of \xFE.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"depression,anxiety\n1,2\n3\n", "line 3: 1 field where the header has 2"},
        {"", "no header row: the file holds no data"},
        {"1,2\n3,4\n",
         "no \"depression\" column in the header row; the HADS needs columns named depression, "
         "anxiety and gender (--column KEY=NAME names a column of your own)"},
        {"depression,anxiety\n1,2\n",
         "no \"gender\" column in the header row; the HADS needs columns named "
         "depression, anxiety and gender (--column KEY=NAME names a column of your own)"},
        {"depression,anxiety,gender,Depression_PR\n1,2,f,3\n",
         "the input already has a column named \"depression_pr\" (was it scored before? --prefix puts new "
         "columns under other names)"},
        {std::string("\xFF\xFE"
                     "d\0e\0p\0",
                     8),
         "the file is UTF-16 text, which varnel-score does not read: save it as UTF-8 CSV (\"CSV UTF-8\" in "
         "a spreadsheet's Save As)"},
        {"depression,anxiety,Depression,gender\n", "two columns are named \"depression\""},
        {"depression,anxiety,gender\n\"1,2,f\n", "line 2: a quoted field is not closed"},
    };
    for (const auto& [content, message] : cases) {
        const std::string input = folder.file("study.csv");
        WriteFileAtomically(input, content);
        // Run both ways, as an error must neither print part of a table nor touch the output file.
        for (const bool toFile : {false, true}) {
            std::vector<std::string> args = {"batch", input, "--scale", "hads"};
            if (toFile) args.insert(args.end(), {"--output", output});
            const auto run = RunTool(args);
            EXPECT_EQ(run.code, 2) << message;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "varnel-score: " + input + ": " + message + "\n");
        }
        // The input is rewritten under one name, so the count stays at two unless a run leaves
        // something behind.
        EXPECT_EQ(folder.names().size(), 2u);
        EXPECT_EQ(ReadWholeFile(output), "left from an earlier run\n");
    }
    const auto missing = RunTool({"batch", folder.file("none.csv"), "--scale", "hads"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err,
              "varnel-score: cannot read " + folder.file("none.csv") + ": No such file or directory\n");
}

TEST(BatchCommand, AnUnwritableOutputIsOneLineAndLeavesNoFile) {
    ScratchFolder folder;
    // The parent folders do not exist. The tool must neither create them nor fall back to standard
    // output.
    const auto run =
        RunTool({"batch", HadsStudy, "--scale", "hads", "-o", folder.file("no/such/folder.csv")});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("cannot write"), std::string::npos);
    EXPECT_TRUE(folder.names().empty());
}

// Rows of random DASS entries, blanks and fractions among them.
std::vector<std::vector<std::string>> RandomDassRows(std::size_t count, unsigned seed) {
    // A fixed seed repeats the same rows from run to run with the same standard library.
    std::mt19937 random(seed);
    // A draw of -1 stands for a blank cell, 0 to 42 for a score.
    std::uniform_int_distribution<int> score(-1, 42);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < count; ++r) {
        std::vector<std::string> row;
        for (int field = 0; field < 3; ++field) {
            const int value = score(random);
            // Multiples of 7 get a fraction, so 14 becomes 14.5. 42 stays whole so that no entry
            // exceeds it, and -1 % 7 is -1, so a blank is not caught here.
            const bool fraction = value % 7 == 0 && value < 42;
            row.push_back(value < 0 ? "" : std::to_string(value) + (fraction ? ".5" : ""));
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(BatchScoring, ThreadsChangeNoBitOfTheResults) {
    const auto rows = RandomDassRows(60, 20240611);
    BatchColumns columns;
    columns.score = {0, 1, 2};
    for (const IntervalMethod method :
         {IntervalMethod::Bayesian, IntervalMethod::Classical, IntervalMethod::MidP}) {
        const BatchRequest request{BuiltInScale(ScaleKind::DassFull), method, 95, ""};
        const BatchScores single = ScoreBatchRows(rows, columns, request, {1, nullptr});
        const BatchScores pooled = ScoreBatchRows(rows, columns, request, {4, nullptr});
        // 60 rows of four slots would be 240 inputs if none were shared. A column has just 44
        // possible cells, so 60 rows must repeat some, and repeats must not count again.
        EXPECT_LT(single.distinctInputs, rows.size() * 4);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto worksheet =
                WorksheetRun(ScaleKind::DassFull, {}, {rows[r][0], rows[r][1], rows[r][2]}, method, 95);
            const CaseResults& expected = std::get<CaseResults>(worksheet);
            for (std::size_t k = 0; k < SlotCount; ++k) {
                const std::string where = "row " + std::to_string(r) + " slot " + std::to_string(k + 1);
                // Both runs are held to the same worksheet result, which also proves them equal to
                // each other.
                testing::ExpectSameResult(single.rows[r].results[k], expected[k], where);
                testing::ExpectSameResult(pooled.rows[r].results[k], expected[k], where);
            }
        }
    }
}

}  // namespace
}  // namespace varnel
