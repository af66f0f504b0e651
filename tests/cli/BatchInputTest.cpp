// What a batch run makes of its input: missing-value codes, standard
// streams, rows past the limit, and input that breaks part-way.
#include <gtest/gtest.h>

#include <sstream>

#include "CliTestSupport.hpp"
#include "cli/commands/BatchCommand.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/CsvReader.hpp"

namespace varnel {
namespace {

using testing::BreakingBuffer;
using testing::RunTool;
using testing::ScratchFolder;

// Every code a study file uses for a missing answer is a blank field: the
// row scores as if the cell were empty.
TEST(BatchInput, MissingValueCodesAreBlankFields) {
    const std::vector<std::string> codes = {".",   "-",   "-.", "NA", "na",  "N/A",
                                            "n/a", " . ", "x",  "?",  "\"\""};
    // Row 0 leaves all three scores blank, so the code at index i comes back as table row i + 1.
    std::string csv = "id,depression,anxiety,stress\n0,,,\n";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        csv += std::to_string(i + 1) + ',' + codes[i] + ',' + codes[i] + ",12\n";
    }
    const auto run = RunTool({"batch", "-", "--scale", "dass21"}, csv);
    EXPECT_EQ(run.code, 0) << run.out;
    const CsvTable table = ReadCsvTable(run.out);
    // The 11 codes and row 0 make 12 rows. This is an assertion because the loop below indexes the
    // rows by code.
    ASSERT_EQ(table.rows.size(), codes.size() + 1);
    const auto blanks =
        RunTool({"batch", "-", "--scale", "dass21"}, "id,depression,anxiety,stress\n1,,,12\n");
    const std::vector<std::string> blankRow = ReadCsvTable(blanks.out).rows[0];
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::vector<std::string> row = table.rows[i + 1];
        // The two cells hold the code in one run and nothing in the other, so they are emptied
        // before the comparison. What remains to compare is the stress cell and everything the run
        // added.
        row[1] = row[2] = "";
        row[0] = blankRow[0];  // the id
        EXPECT_EQ(row, blankRow) << codes[i];
    }
}

TEST(BatchInput, AMissingCodeForTheGenderIsNoGender) {
    // "NA" and "." must give the message for a gender left out, while "n" is a value of its own
    // and gets the message that quotes it.
    const auto run =
        RunTool({"batch", "-", "--scale", "hads"}, "depression,anxiety,gender\n1,2,NA\n1,2,.\n1,2,n\n");
    EXPECT_EQ(run.code, 1);
    const CsvTable table = ReadCsvTable(run.out);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].back(), "You must specify the individual's gender when scoring the HADS");
    EXPECT_EQ(table.rows[1].back(), "You must specify the individual's gender when scoring the HADS");
    EXPECT_EQ(table.rows[2].back(), "Unknown gender \"n\": use female, male, f or m");
}

TEST(BatchInput, ADashIsStandardOutputForTheOutput) {
    ScratchFolder folder;
    const auto run = RunTool({"batch", "-", "--scale", "sad", "-o", "-"}, "anxiety,depression\n0,1\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadCsvTable(run.out).rows.size(), 1u);
    // The name is relative to the working directory, so this shows that "-" was not taken as a
    // file to create.
    EXPECT_FALSE(std::filesystem::exists("-"));
}

TEST(BatchInput, ARowPastOneMebibyteEndsTheRunNamingIt) {
    ScratchFolder folder;
    const std::string output = folder.file("scored.csv");
    WriteFileAtomically(output, "earlier\n");
    const std::string csv =
        "anxiety,depression\n1,2\n3," + std::string(std::size_t{1} << 20, '4') + "\n5,6\n";
    for (const bool toFile : {false, true}) {
        std::vector<std::string> args = {"batch", "-", "--scale", "sad"};
        if (toFile) args.insert(args.end(), {"-o", output});
        const auto run = RunTool(args, csv);
        // Empty output counts as no rows without being parsed. The bound is an upper one because
        // the row before the long one may or may not have been written when the run stops.
        EXPECT_EQ(run.code, 2);
        // Standard output has the rows before it; a file gets nothing.
        EXPECT_LE(run.out.empty() ? 0u : ReadCsvTable(run.out).rows.size(), toFile ? 0u : 1u);
        EXPECT_EQ(run.err, "varnel-score: standard input: line 3: a row longer than 1 MiB\n");
    }
    EXPECT_EQ(ReadWholeFile(output), "earlier\n");
    // One name in the folder means that the failed run left no partial or temporary file beside
    // the old output.
    EXPECT_EQ(folder.names().size(), 1u);
}

TEST(BatchInput, InputThatBreaksPartWayIsAFailureNotAShorterFile) {
    ScratchFolder folder;
    const std::string output = folder.file("scored.csv");
    WriteFileAtomically(output, "earlier\n");
    BreakingBuffer buffer("anxiety,depression\n0,1\n2,3\n");
    std::istream in(&buffer);
    std::ostringstream out;
    std::ostringstream err;
    BatchOptions options;
    options.input = "-";
    options.scale = BuiltInScale(ScaleKind::Sad);
    options.output = output;
    options.blockBytes = 9;  // the failure comes between two reads
    EXPECT_EQ(RunBatch(options, {}, {in, out, err}), 2);
    EXPECT_EQ(err.str(), "varnel-score: standard input: line 4: the input could not be read to its end\n");
    EXPECT_EQ(ReadWholeFile(output), "earlier\n");
    EXPECT_EQ(folder.names().size(), 1u);
}

}  // namespace
}  // namespace varnel
