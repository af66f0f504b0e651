// Dates, date-times and times of day between the packages' epochs and to
// and from ISO 8601 in CSV; a rarer format keeps its number with one
// warning. The .sav fixture is PSPP's (data/pspp_dates.sps).
#include <gtest/gtest.h>

#include <readstat.h>

#include <algorithm>
#include <cstdio>

#include "CliTestSupport.hpp"
#include "StatFixtureFile.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/StatReader.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;
using testing::StatFixtureFile;

// Both tests that use the fixture call this. The path given to the tool and the path expected in
// its warning must be the same string, because the message repeats it as it was passed.
std::string Dates() {
    return std::string(VARNEL_CLI_TEST_DATA) + "/pspp_dates.sav";
}

// Names are compared exactly, case included, and the first match wins. A name that is not there
// throws, which fails the test instead of letting a wrong column number reach table.value.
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
    // Takes cells 3 to 7 of a row, the five date columns after the first three. The row must have
    // at least eight cells.
    const auto cells = [&](std::size_t r) {
        return std::vector<std::string>(table.rows[r].begin() + 3, table.rows[r].begin() + 8);
    };
    // The quarter is a plain number of SPSS seconds: 13923446400 / 86400 = 161151 days, 74 days
    // before 2024-03-15 and so 2024-01-01.
    EXPECT_EQ(cells(0), (std::vector<std::string>{"2024-03-15", "2024-03-15T10:30:05", "10:30:05",
                                                  "13923446400", "2024-03-15"}));
    EXPECT_EQ(cells(1), (std::vector<std::string>{"1960-02-29", "1960-01-01T00:00:00", "23:59:59",
                                                  "13158115200", "1959-12-31"}));
    // Missing dates become empty cells, and so does the missing quarter, although its format is
    // not converted.
    EXPECT_EQ(cells(2), (std::vector<std::string>(5, "")));
    // The whole error text is compared: the warning comes through --quiet, and only once although
    // two rows hold a quarter.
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
    // SPSS counts seconds and Stata counts from 1960-01-01, in days for %td and in milliseconds
    // for %tc. 2024-03-15 is SPSS day 161225 and 1960-01-01 is day 137775, which leaves 23450. The
    // time 10:30:05 is 10 * 3600 + 30 * 60 + 5 = 37805 seconds, or 37805000 milliseconds.
    const std::vector<Expected> expected = {
        {"day", "%td", 23450},
        {"stamp", "%tc", 23450 * MillisecondsPerDay + 37805000},
        {"clock", "%tcHH:MM:SS", 37805000},
        {"born", "%td", 23450},
        {"quarter", "", 13923446400},  // its number as it was
    };
    for (const Expected& column : expected) {
        const std::size_t c = Index(stata, column.column);
        // An empty expected format skips only this check. The quarter's number is still compared
        // below.
        if (!column.format.empty()) {
            EXPECT_EQ(stata.columns[c].format, column.format) << column.column;
        }
        EXPECT_EQ(stata.value(0, c).number, column.first) << column.column;
        EXPECT_TRUE(stata.value(2, c).systemMissing) << column.column;
    }
    // 1959-12-31 is the day before Stata's epoch, so the count has to go below zero.
    EXPECT_EQ(stata.value(1, Index(stata, "born")).number, -1);
}

TEST(StatFileDates, IsoCsvColumnsBecomeDatesOfTheOutput) {
    // The two stamps separate date and time differently, with a T and with a space, and both must
    // be read. The blank day in the second row must not turn its column into text.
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
    // The stamp with the space: 1999-12-31 is SPSS day 152384, and 152384 * 86400 + 86399 =
    // 13166063999.
    EXPECT_EQ(spss.value(1, Index(spss, "stamp")).number, 13166063999);
    EXPECT_EQ(spss.columns[Index(spss, "clock")].format, "TIME8");
    EXPECT_EQ(spss.value(0, Index(spss, "clock")).number, 37805);
    EXPECT_TRUE(spss.columns[Index(spss, "code")].isText());  // 2024-13-01 is no date
}

// A time shows its milliseconds rounded, which carry into the second, the
// minute, the hour and the day; before 1960 as after.
TEST(StatFileDates, TimesAreRoundedToTheMillisecond) {
    constexpr double March15 = 13929840000;  // 2024-03-15 in SPSS's seconds
    constexpr double January1960 = 11903760000;
    struct Row {
        double stamp;
        double clock;
        std::string stampText;
        std::string clockText;
    };
    // A number with a fraction of a second is shown with three decimals even when they round to
    // .000, while a whole number of seconds has none. 37805.9996 rounds to 37806.000, hence
    // 10:30:06.000. January1960 - 1.25 lies 1.25 seconds before midnight, so its day must be
    // rounded down to give 23:59:58.750.
    const std::vector<Row> rows = {
        {March15 + 37805.9996, 59.9996, "2024-03-15T10:30:06.000", "00:01:00.000"},
        {March15 + 86399.9996, 3599.9996, "2024-03-16T00:00:00.000", "01:00:00.000"},
        {March15 + 37805, 5, "2024-03-15T10:30:05", "00:00:05"},
        {January1960 - 0.0004, 0.0004, "1960-01-01T00:00:00.000", "00:00:00.000"},
        {January1960 - 1.25, 61.2344, "1959-12-31T23:59:58.750", "00:01:01.234"},
    };
    ScratchFolder folder;
    const std::string input = folder.file("times.sav");
    StatFixtureFile fixture(input);
    ASSERT_TRUE(fixture.opened());
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    readstat_variable_t* positive = readstat_add_variable(writer, "positive", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* negative = readstat_add_variable(writer, "negative", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* stamp = readstat_add_variable(writer, "stamp", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_format(stamp, "DATETIME23.3");
    readstat_variable_t* clock = readstat_add_variable(writer, "clock", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_format(clock, "TIME12.3");
    // The row count is promised here, and ReadStat reports an error at the end if a different
    // number of rows was written.
    readstat_error_t error = readstat_begin_writing_sav(writer, file, static_cast<long>(rows.size()));
    for (const Row& row : rows) {
        readstat_begin_row(writer);
        readstat_insert_double_value(writer, positive, 30);
        readstat_insert_double_value(writer, negative, 20);
        readstat_insert_double_value(writer, stamp, row.stamp);
        readstat_insert_double_value(writer, clock, row.clock);
        // The first error is kept: once a call has failed, no later result replaces it, and the
        // assertion after the close reports it.
        if (error == READSTAT_OK) error = readstat_end_row(writer);
    }
    if (error == READSTAT_OK) error = readstat_end_writing(writer);
    // Closed before the assertion and before the tool opens the same path.
    fixture.close();
    ASSERT_EQ(error, READSTAT_OK);

    const auto run = RunTool({"batch", input, "--scale", "panas", "--quiet"});
    ASSERT_EQ(run.code, 0) << run.err;
    const CsvTable table = ReadCsvTable(run.out);
    ASSERT_EQ(table.rows.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(table.rows[r][2], rows[r].stampText) << r;
        EXPECT_EQ(table.rows[r][3], rows[r].clockText) << r;
    }
}

}  // namespace
}  // namespace varnel
