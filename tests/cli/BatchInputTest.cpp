// What a batch run makes of its input.
#include <gtest/gtest.h>

#include "CliTestSupport.hpp"
#include "cli/CsvReader.hpp"

namespace varnel {
namespace {

using testing::RunTool;

// Every code a study file uses for a missing answer is a blank field: the
// row scores as if the cell were empty.
TEST(BatchInput, MissingValueCodesAreBlankFields) {
    const std::vector<std::string> codes = {".",   "-",   "-.", "NA", "na",  "N/A",
                                            "n/a", " . ", "x",  "?",  "\"\""};
    std::string csv = "id,depression,anxiety,stress\n0,,,\n";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        csv += std::to_string(i + 1) + ',' + codes[i] + ',' + codes[i] + ",12\n";
    }
    const auto run = RunTool({"batch", "-", "--scale", "dass21"}, csv);
    EXPECT_EQ(run.code, 0) << run.out;
    const CsvTable table = ReadCsvTable(run.out);
    ASSERT_EQ(table.rows.size(), codes.size() + 1);
    const auto blanks =
        RunTool({"batch", "-", "--scale", "dass21"}, "id,depression,anxiety,stress\n1,,,12\n");
    const std::vector<std::string> blankRow = ReadCsvTable(blanks.out).rows[0];
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::vector<std::string> row = table.rows[i + 1];
        row[1] = row[2] = "";
        row[0] = "1";
        EXPECT_EQ(row, blankRow) << codes[i];
    }
}

TEST(BatchInput, AMissingCodeForTheGenderIsNoGender) {
    const auto run =
        RunTool({"batch", "-", "--scale", "hads"}, "depression,anxiety,gender\n1,2,NA\n1,2,.\n1,2,n\n");
    EXPECT_EQ(run.code, 1);
    const CsvTable table = ReadCsvTable(run.out);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].back(), "You must specify the individual's gender when scoring the HADS");
    EXPECT_EQ(table.rows[1].back(), "You must specify the individual's gender when scoring the HADS");
    EXPECT_EQ(table.rows[2].back(), "Unknown gender \"n\": use female, male, f or m");
}

}  // namespace
}  // namespace varnel
