/*
 * Checks that a batch run, which takes its input in blocks and may use several threads, writes the
 * same bytes as scoring the whole file at once. Generated studies go down two paths: the reference
 * parses the full text, scores it on one thread and appends the header and rows, while the other
 * path hands the text to RunBatch through string streams. Block sizes run from a few bytes, which
 * cut through cells and quotes, to the default. The closing count line and the choice of which bad
 * record to report are held to the same standard.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "CliTestSupport.hpp"
#include "cli/batch/BatchOutput.hpp"
#include "cli/batch/StatBatch.hpp"
#include "cli/commands/BatchCommand.hpp"
#include "cli/formats/CsvReader.hpp"
#include "study/BatchScoring.hpp"

namespace varnel {
namespace {

// A study with everything a row can hold: quoted cells with commas, quotes
// and line breaks, blanks, missing-value codes, fractions, bad entries and
// unknown genders, with CR LF line ends.
std::string MixedStudy(std::size_t rows, unsigned seed) {
    // The generator is seeded by the caller, so a failing study can be made again.
    std::mt19937 random(seed);
    // Besides good scores and blanks there are entries that must become row errors, such as "1x",
    // "-3" and "22", which is past the top HADS score of 21. The quoted 9 is an ordinary score
    // once its quotes are removed.
    const std::vector<std::string> scores = {"0",   "3",  "7",  "12", "21",    "",   " ", ".", "NA", "-",
                                             "4.5", "1x", "22", "-3", "\"9\"", "15", "2", "5", "11", "8"};
    const std::vector<std::string> genders = {"f", "m", "Female", "MALE", "", "x", "NA"};
    // The third note spreads one record over two lines, so a block can end inside an open quote,
    // and line numbers run ahead of row numbers.
    const std::vector<std::string> notes = {"plain", "\"Smith, J.\"", "\"two\r\nlines\"",
                                            "\"say \"\"hi\"\"\"", ""};
    std::string csv = "id,depression,anxiety,gender,note\r\n";
    for (std::size_t r = 0; r < rows; ++r) {
        csv += std::to_string(r + 1) + "," + scores[random() % scores.size()] + "," +
               scores[random() % scores.size()] + "," + genders[random() % genders.size()] + "," +
               notes[random() % notes.size()] + "\r\n";
        if (r % 50 == 0) csv += "\r\n";  // an empty line now and then
    }
    return csv;
}

std::string WholeFileOutput(const std::string& csv, ScaleKind scale, char delimiter = ',') {
    // This is the reference the block-wise runs are measured against. It sees the whole text at
    // once, so no record can be split and no result can arrive out of order.
    const CsvTable table = ReadCsvTable(csv, delimiter);
    const BatchColumns columns = ResolveBatchColumns(table.header, DescribeScale(scale));
    BatchRequest request;
    request.scale = BuiltInScale(scale);
    std::string out;
    const BatchScores scores = ScoreBatchRows(table.rows, columns, request, {1, nullptr});
    // The output takes its line ends from the input, so a CR LF study must come back with CR LF.
    const std::string_view lineEnd = table.crlf ? "\r\n" : "\n";
    AppendBatchHeader(out, table.header, request, lineEnd, delimiter);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        AppendBatchRow(out, table.rows[r], scores.rows[r], ScaleSlots(*request.scale), lineEnd, delimiter);
    }
    return out;
}

int StreamOutput(const std::string& csv, std::size_t blockBytes, unsigned threads, std::string& output,
                 ScaleKind scale = ScaleKind::Hads) {
    // Runs the study through the block reader and hands back the exit code, with the output in the
    // reference parameter. The run is quiet, so whatever appears on the error stream fails the
    // test; a caller that wants the closing count line has to run the batch itself.
    BatchOptions options;
    options.input = "-";
    options.scale = BuiltInScale(scale);
    options.blockBytes = blockBytes;
    options.quiet = true;
    std::istringstream in(csv);
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunBatch(options, {threads, nullptr}, {in, out, err});
    EXPECT_EQ(err.str(), "");
    output = out.str();
    return code;
}

TEST(BatchStream, EqualsWholeFileScoringByteForByte) {
    const std::string csv = MixedStudy(3000, 77);
    const std::string expected = WholeFileOutput(csv, ScaleKind::Hads);
    // The 7-byte block is shorter than the header, so records must be pieced together from several
    // blocks. At 1000 bytes a block holds many rows and usually ends inside one.
    for (const std::size_t blockBytes : {std::size_t{7}, std::size_t{1000}, DefaultBatchBlockBytes}) {
        for (const unsigned threads : {1u, 4u}) {
            std::string output;
            // The exit code is 1 because some rows have errors, such as a missing or unknown
            // gender; the rows are written all the same.
            EXPECT_EQ(StreamOutput(csv, blockBytes, threads, output), 1);
            // Comparing inside EXPECT_TRUE keeps a failure to one line with the block size and
            // thread count, where EXPECT_EQ would print both outputs.
            EXPECT_TRUE(output == expected)
                << "blocks of " << blockBytes << " bytes, " << threads << " threads";
        }
    }
}

// Rows that look plain but that the writer changes, or whose scores are not
// plain digits, between plain ones: each comes out as the full checks give it.
std::string NearlyPlainStudy(std::size_t rows, unsigned seed, std::string_view lineEnd, char delimiter) {
    std::mt19937 random(seed);
    // The near misses include leading zeros, signs, blanks around the digit, an exponent, needless
    // quotes and a number too large for 32 bits. The values 22 and 42 are past the DASS-21's limit
    // of 21 but within the full DASS, so the same text is an error on one scale and a score on
    // another.
    const std::vector<std::string> scores = {"0",   "3",     "21", "",     "NA",    "03",  "0021",
                                             "42",  "22",    "-0", "+3",   "3 ",    " 3",  "4.0",
                                             "1e1", "\"7\"", "9",  "\"\"", "\"-\"", "11",  "99999999999",
                                             "5",   "14",    "8",  "4.5",  "1x",    "20.9"};
    const std::vector<std::string> genders = {"f", "m", "\"Female\"", "", "x", "NA"};
    // These cover quotes that are not needed, a quote inside an unquoted cell, a lone CR within
    // quotes and bytes outside ASCII.
    const std::vector<std::string> notes = {
        "plain", "\"quoted\"", "\"Smith, J.\"", "a\"b", "\"say \"\"hi\"\"\"", "\"x\ry\"", "", "caf\xC3\xA9"};
    const std::vector<std::string> otherEnds = {"\n", "\r\n", "\r"};
    const std::string d(1, delimiter);
    std::string csv = "id" + d + "depression" + d + "anxiety" + d + "stress" + d + "gender" + d + "note" +
                      std::string(lineEnd);
    for (std::size_t r = 0; r < rows; ++r) {
        csv += std::to_string(r + 1);
        for (int field = 0; field < 3; ++field) csv += d + scores[random() % scores.size()];
        csv += d + genders[random() % genders.size()] + d + notes[random() % notes.size()];
        // Rows 0, 37, 74 and so on may end differently from the rest of the file, so a reader
        // cannot rely on the line end it saw first.
        csv += r % 37 == 0 ? otherEnds[random() % otherEnds.size()] : std::string(lineEnd);
        if (r % 53 == 0) csv += lineEnd;  // an empty line
    }
    // The last row ends with the input rather than a line end, and it must still be scored and
    // counted.
    return csv + "7" + d + "1" + d + "2" + d + "3" + d + "f" + d + "last";  // no line end
}

// The closing line's counts of the whole file scored with every check.
std::string WholeFileTally(const std::string& csv, ScaleKind scale, char delimiter) {
    // Counts come from the rows of the one-pass scoring, so totals that a run adds up over its
    // blocks must not lose a row or count one twice at a block border.
    const CsvTable table = ReadCsvTable(csv, delimiter);
    BatchRequest request;
    request.scale = BuiltInScale(scale);
    const BatchScores scores = ScoreBatchRows(
        table.rows, ResolveBatchColumns(table.header, DescribeScale(scale)), request, {1, nullptr});
    BatchTally tally;
    for (const BatchRow& row : scores.rows) tally.add(row);
    return "varnel-score: " + TallyLine(tally) + "\n";
}

TEST(BatchStream, PlainRowsEqualTheFullChecksByteForByte) {
    struct Case {
        ScaleKind scale;
        std::string_view lineEnd;
        char delimiter;
    };
    // One study layout serves the three scales, since columns a scale does not read are simply
    // carried along. With semicolons or tabs the comma in "Smith, J." no longer separates cells.
    // The delimiter is not given to the run, which has to find it from the header.
    for (const Case& c : {Case{ScaleKind::Hads, "\r\n", ','}, Case{ScaleKind::Dass21, "\n", ','},
                          Case{ScaleKind::Dass21, "\r\n", ';'}, Case{ScaleKind::DassFull, "\n", '\t'}}) {
        const std::string csv = NearlyPlainStudy(2000, 11, c.lineEnd, c.delimiter);
        const std::string expected = WholeFileOutput(csv, c.scale, c.delimiter);
        const std::string tally = WholeFileTally(csv, c.scale, c.delimiter);
        for (const std::size_t blockBytes : {std::size_t{5}, std::size_t{300}, DefaultBatchBlockBytes}) {
            std::string output;
            StreamOutput(csv, blockBytes, 1, output, c.scale);
            EXPECT_TRUE(output == expected)
                << "blocks of " << blockBytes << " bytes, delimiter " << c.delimiter;
            // A second run without the quiet option, because StreamOutput accepts nothing on the
            // error stream and the closing line is what is compared here.
            BatchOptions options;
            options.input = "-";
            options.scale = BuiltInScale(c.scale);
            options.blockBytes = blockBytes;
            std::istringstream in(csv);
            std::ostringstream out;
            std::ostringstream err;
            RunBatch(options, {1, nullptr}, {in, out, err});
            EXPECT_EQ(err.str(), tally) << "blocks of " << blockBytes << " bytes";
        }
    }
}

// The first unreadable record in file order is the one reported, however
// the blocks finish; nothing after it is written.
TEST(BatchStream, ReportsTheFirstBadRecordInFileOrder) {
    const std::string before = MixedStudy(2000, 5);
    const std::string after = MixedStudy(2000, 6);
    // The second study loses its header and follows the short row. The unclosed quote at the very
    // end is another bad record, in a much later block, that must not be reported in place of the
    // first.
    const std::string csv = before + "1,2\r\n" + after.substr(after.find('\n') + 1) + "\"open";
    // Counting line feeds rather than rows takes in the empty lines and the line breaks inside
    // quoted notes, so the expected number is the line's place in the file.
    const auto badLine = std::count(before.begin(), before.end(), '\n') + 1;
    for (const unsigned threads : {1u, 4u}) {
        BatchOptions options;
        options.input = "-";
        options.scale = BuiltInScale(ScaleKind::Hads);
        options.blockBytes = 512;
        std::istringstream in(csv);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunBatch(options, {threads, nullptr}, {in, out, err}), 2);
        EXPECT_EQ(err.str(), "varnel-score: standard input: line " + std::to_string(badLine) +
                                 ": 2 fields where the header has 5\n");
        // The 2000 rows before the bad record are the most that may appear; fewer is allowed.
        EXPECT_LE(ReadCsvTable(out.str()).rows.size(), 2000u) << "a row after the bad one was written";
    }
}

}  // namespace
}  // namespace varnel
