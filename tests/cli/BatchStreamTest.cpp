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
    std::mt19937 random(seed);
    const std::vector<std::string> scores = {"0",   "3",  "7",  "12", "21",    "",   " ", ".", "NA", "-",
                                             "4.5", "1x", "22", "-3", "\"9\"", "15", "2", "5", "11", "8"};
    const std::vector<std::string> genders = {"f", "m", "Female", "MALE", "", "x", "NA"};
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

std::string WholeFileOutput(const std::string& csv, ScaleKind scale) {
    const CsvTable table = ReadCsvTable(csv);
    const BatchColumns columns = ResolveBatchColumns(table.header, DescribeScale(scale));
    BatchRequest request;
    request.scale = BuiltInScale(scale);
    return FormatBatchCsv(table, request, ScoreBatchRows(table.rows, columns, request, {1, nullptr}));
}

int StreamOutput(const std::string& csv, std::size_t blockBytes, unsigned threads, std::string& output) {
    BatchOptions options;
    options.input = "-";
    options.scale = BuiltInScale(ScaleKind::Hads);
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
    for (const std::size_t blockBytes : {std::size_t{7}, std::size_t{1000}, DefaultBatchBlockBytes}) {
        for (const unsigned threads : {1u, 4u}) {
            std::string output;
            EXPECT_EQ(StreamOutput(csv, blockBytes, threads, output), 1);
            EXPECT_TRUE(output == expected)
                << "blocks of " << blockBytes << " bytes, " << threads << " threads";
        }
    }
}

// The first unreadable record in file order is the one reported, however
// the blocks finish; nothing after it is written.
TEST(BatchStream, ReportsTheFirstBadRecordInFileOrder) {
    const std::string before = MixedStudy(2000, 5);
    const std::string after = MixedStudy(2000, 6);
    const std::string csv = before + "1,2\r\n" + after.substr(after.find('\n') + 1) + "\"open";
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
        EXPECT_LE(ReadCsvTable(out.str()).rows.size(), 2000u) << "a row after the bad one was written";
    }
}

}  // namespace
}  // namespace varnel
