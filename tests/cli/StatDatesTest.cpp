// Dates, date-times and times of day between the packages' epochs and to
// and from ISO 8601 in CSV; a rarer format keeps its number with one
// warning. The .sav fixture is PSPP's (data/pspp_dates.sps).
#include <gtest/gtest.h>

#include <algorithm>

#include "CliTestSupport.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/StatReader.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;

std::string Dates() {
    return std::string(VARNEL_CLI_TEST_DATA) + "/pspp_dates.sav";
}

std::size_t Index(const StatTable& table, const std::string& name) {
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].name == name) return c;
    }
    throw std::runtime_error("no column " + name);
}

TEST(StatFileDates, SpssDatesAreIso8601InCsvAndOneWarningForTheRest) {
    const auto run = RunTool({"batch", Dates(), "--scale", "panas", "--quiet"});
    ASSERT_EQ(run.code, 0) << run.err;
    const CsvTable table = ReadCsvTable(run.out);
    const auto cells = [&](std::size_t r) {
        return std::vector<std::string>(table.rows[r].begin() + 3, table.rows[r].begin() + 8);
    };
    EXPECT_EQ(cells(0), (std::vector<std::string>{"2024-03-15", "2024-03-15T10:30:05", "10:30:05",
                                                  "13923446400", "2024-03-15"}));
    EXPECT_EQ(cells(1), (std::vector<std::string>{"1960-02-29", "1960-01-01T00:00:00", "23:59:59",
                                                  "13158115200", "1959-12-31"}));
    EXPECT_EQ(cells(2), (std::vector<std::string>(5, "")));
    EXPECT_EQ(run.err,
              "varnel-score: warning: " + Dates() +
                  ": column \"quarter\": its format QYR8 has no counterpart in CSV files; its numbers "
                  "are written unchanged\n");
}

TEST(StatFileDates, SpssDatesBecomeStataDates) {
    ScratchFolder folder;
    const std::string dta = folder.file("scored.dta");
    const auto run = RunTool({"batch", Dates(), "--scale", "panas", "--quiet", "-o", dta});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    const StatTable stata = ReadStatFile(dta, DataFormat::Dta);
    struct Expected {
        std::string column;
        std::string format;
        double first;
    };
    constexpr double MillisecondsPerDay = 86400000;
    const std::vector<Expected> expected = {
        {"day", "%td", 23450},
        {"stamp", "%tc", 23450 * MillisecondsPerDay + 37805000},
        {"clock", "%tcHH:MM:SS", 37805000},
        {"born", "%td", 23450},
        {"quarter", "", 13923446400},  // its number as it was
    };
    for (const Expected& column : expected) {
        const std::size_t c = Index(stata, column.column);
        if (!column.format.empty()) {
            EXPECT_EQ(stata.columns[c].format, column.format) << column.column;
        }
        EXPECT_EQ(stata.value(0, c).number, column.first) << column.column;
        EXPECT_TRUE(stata.value(2, c).systemMissing) << column.column;
    }
    EXPECT_EQ(stata.value(1, Index(stata, "born")).number, -1);
}

TEST(StatFileDates, IsoCsvColumnsBecomeDatesOfTheOutput) {
    const std::string csv =
        "id,positive,negative,day,stamp,clock,code\n1,30,20,2024-03-15,2024-03-15T10:30:05,10:30:05,2024-13-"
        "01\n"
        "2,31,21,,1999-12-31 23:59:59,00:00:00,x\n";
    ScratchFolder folder;
    const std::string sav = folder.file("scored.sav");
    ASSERT_EQ(RunTool({"batch", "-", "--scale", "panas", "-o", sav}, csv).code, 0);
    const StatTable spss = ReadStatFile(sav, DataFormat::Sav);
    EXPECT_EQ(spss.columns[Index(spss, "day")].format, "DATE11");
    EXPECT_EQ(spss.value(0, Index(spss, "day")).number, 13929840000);
    EXPECT_TRUE(spss.value(1, Index(spss, "day")).systemMissing);
    EXPECT_EQ(spss.columns[Index(spss, "stamp")].format, "DATETIME20");
    EXPECT_EQ(spss.value(1, Index(spss, "stamp")).number, 13166063999);
    EXPECT_EQ(spss.columns[Index(spss, "clock")].format, "TIME8");
    EXPECT_EQ(spss.value(0, Index(spss, "clock")).number, 37805);
    EXPECT_TRUE(spss.columns[Index(spss, "code")].isText());  // 2024-13-01 is no date
}

}  // namespace
}  // namespace varnel
