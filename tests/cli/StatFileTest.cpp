// SPSS, Stata and SAS files in and out of a batch run, with fixtures made by
// ReadStat's own writer as SPSS and Stata would write them.
#include <gtest/gtest.h>

#include <readstat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "CliTestSupport.hpp"
#include "StatFixtureFile.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/StatReader.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;
using testing::StatFixtureFile;

// These codes are what the gender column stores. The label set in WriteFixture gives them their
// text, and a CSV export shows the bare code.
constexpr double Female = 1;
constexpr double Male = 2;
constexpr double NotAsked = 99;  // the depression column's user-missing code

// One participant of the study. NAN means system-missing in the id, anxiety and gender too, since
// WriteFixture passes them through the same check. A note must fit the 12 bytes declared for its
// column.
struct FixtureRow {
    double id;
    double depression;  // NAN: system-missing
    double anxiety;
    double gender;
    const char* note;
};

// Each row brings a case of its own: plain scores, a system-missing score, the user-missing code,
// a score above 21, a fraction with no gender, and both scores at 21 beside a note with a comma.
// CsvRun spells out the same rows by hand, so a change here needs the same change there.
const std::vector<FixtureRow> FixtureRows = {
    {1, 3, 4, Female, "first"},   {2, NAN, 9, Male, ""},          {3, NotAsked, 2, Female, "not asked"},
    {4, 22, 2, Male, "too high"}, {5, 12.7, 3, NAN, "no gender"}, {6, 21, 21, Male, "Sato, K."},
};

// A HADS study as SPSS writes it (format "sav") or Stata ("dta"): numbers,
// a labelled gender, a user-missing code (SPSS) or tagged missing value
// (Stata), and a text column.
void WriteFixture(const std::string& path, DataFormat format) {
    StatFixtureFile fixture(path);
    // A failed ASSERT leaves only this function and not the test that called it, so the caller
    // goes on and fails later at reading the input.
    ASSERT_TRUE(fixture.opened());
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    const bool sav = format == DataFormat::Sav;
    // Stata attaches value labels to integers, so its set is of type INT32, while SPSS labels
    // doubles. The gender column itself is a double in both files.
    readstat_label_set_t* genders =
        readstat_add_label_set(writer, sav ? READSTAT_TYPE_DOUBLE : READSTAT_TYPE_INT32, "genders");
    if (sav) {
        readstat_label_double_value(genders, Female, "Female");
        readstat_label_double_value(genders, Male, "MALE");
    } else {
        readstat_label_int32_value(genders, 1, "Female");
        readstat_label_int32_value(genders, 2, "MALE");
    }
    const readstat_type_t number = READSTAT_TYPE_DOUBLE;
    readstat_variable_t* id = readstat_add_variable(writer, "id", number, 0);
    readstat_variable_set_label(id, "Participant");
    readstat_variable_t* depression = readstat_add_variable(writer, "Depression", number, 0);
    readstat_variable_set_label(depression, "HADS depression total");
    // Only SPSS can declare 99 as missing. For Stata the row loop below writes a tagged missing
    // value in its place.
    if (sav) readstat_variable_add_missing_double_value(depression, NotAsked);
    readstat_variable_t* anxiety = readstat_add_variable(writer, "anxiety", number, 0);
    readstat_variable_t* gender = readstat_add_variable(writer, "gender", number, 0);
    readstat_variable_set_label_set(gender, genders);
    readstat_variable_t* note = readstat_add_variable(writer, "note", READSTAT_TYPE_STRING, 12);
    readstat_variable_set_label(note, "Interviewer's note");
    if (sav) {
        readstat_begin_writing_sav(writer, file, static_cast<long>(FixtureRows.size()));
    } else {
        readstat_begin_writing_dta(writer, file, static_cast<long>(FixtureRows.size()));
    }
    // Turns the NAN of a FixtureRow into the format's own missing value, so that no NaN is stored
    // as if it were a number.
    const auto insertNumberOrMissing = [&](readstat_variable_t* variable, double value) {
        if (std::isnan(value)) {
            readstat_insert_missing_value(writer, variable);
        } else {
            readstat_insert_double_value(writer, variable, value);
        }
    };
    for (const FixtureRow& row : FixtureRows) {
        readstat_begin_row(writer);
        insertNumberOrMissing(id, row.id);
        // This has to come before the general branch, which would store 99 in the Stata file as a
        // valid score.
        if (!sav && row.depression == NotAsked) {
            readstat_insert_tagged_missing_value(writer, depression, 'a');  // Stata's .a
        } else {
            insertNumberOrMissing(depression, row.depression);
        }
        insertNumberOrMissing(anxiety, row.anxiety);
        insertNumberOrMissing(gender, row.gender);
        readstat_insert_string_value(writer, note, row.note);
        readstat_end_row(writer);
    }
    // The results of the insert and row calls are not looked at. This last call is the one whose
    // result decides whether the fixture was written.
    ASSERT_EQ(readstat_end_writing(writer), READSTAT_OK);
    fixture.close();
}

// The reference points into the table, so the table must outlive it: do not pass a temporary and
// keep the result. An unknown name throws and fails the test.
const StatColumn& Column(const StatTable& table, const std::string& name) {
    for (const StatColumn& column : table.columns) {
        if (column.name == name) return column;
    }
    throw std::runtime_error("no column " + name);
}

// Gives the position rather than the column, because table.value takes a row and a column number.
std::size_t Index(const StatTable& table, const std::string& name) {
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (table.columns[i].name == name) return i;
    }
    throw std::runtime_error("no column " + name);
}

// What the same study gives as CSV, the worksheet's way.
CsvTable CsvRun() {
    // Two things differ from FixtureRows on purpose. The gender is given by its label, and the
    // third row's depression is blank where the files hold the missing code, because both must
    // score alike.
    const auto run =
        RunTool({"batch", "-", "--scale", "hads"},
                "id,Depression,anxiety,gender,note\n1,3,4,Female,first\n2,,9,MALE,\n3,,2,Female,not "
                "asked\n4,22,2,MALE,too high\n5,12.7,3,,no gender\n6,21,21,MALE,\"Sato, K.\"\n");
    // The code is 1 because a row has an error, such as the depression of 22. The output is still
    // complete and is read as usual.
    EXPECT_EQ(run.code, 1);
    return ReadCsvTable(run.out);
}

// Read, score, write, read back: every original value and label is there,
// and the new columns hold what a CSV run prints.
TEST(StatFiles, RoundTripKeepsEveryValueAndLabel) {
    // The reference for both formats. It comes from the text path of the tool, so the results are
    // checked against something that never went through a .sav or .dta file.
    const CsvTable expected = CsvRun();
    for (const DataFormat format : {DataFormat::Sav, DataFormat::Dta}) {
        ScratchFolder folder;
        const std::string extension = format == DataFormat::Sav ? ".sav" : ".dta";
        const std::string input = folder.file("study" + extension);
        WriteFixture(input, format);
        const std::string output = folder.file("scored" + extension);
        const auto run = RunTool({"batch", input, "--scale", "hads", "--quiet", "-o", output});
        EXPECT_EQ(run.code, 1) << run.err;
        // With --quiet nothing is printed even though rows have errors. The messages are in the
        // error column, which is compared further down.
        EXPECT_EQ(run.err, "");
        // The input is read with the same reader as the output, so both sides have the same form
        // and a difference comes from scoring and writing.
        const StatTable original = ReadStatFile(input, format);
        const StatTable scored = ReadStatFile(output, format);
        ASSERT_EQ(scored.rowCount(), FixtureRows.size());
        // The 13 result columns are added after the original ones, which keep their positions. The
        // loop below relies on this when it uses one index c for both tables.
        ASSERT_EQ(scored.columns.size(), original.columns.size() + 13);
        for (std::size_t c = 0; c < original.columns.size(); ++c) {
            const StatColumn& before = original.columns[c];
            const StatColumn& after = scored.columns[c];
            EXPECT_EQ(after.name, before.name);
            EXPECT_EQ(after.label, before.label);
            EXPECT_EQ(after.type, before.type) << before.name;
            EXPECT_EQ(after.storageWidth, before.storageWidth) << before.name;
            // Only whether a column has a label set is compared here, not the name of the set. The
            // labels themselves are checked after the loop.
            EXPECT_EQ(after.labelSet.empty(), before.labelSet.empty()) << before.name;
            EXPECT_EQ(after.missing.size(), before.missing.size()) << before.name;
            for (std::size_t r = 0; r < FixtureRows.size(); ++r) {
                const StatValue a = scored.value(r, c);
                const StatValue b = original.value(r, c);
                EXPECT_EQ(a.systemMissing, b.systemMissing);
                EXPECT_EQ(a.tag, b.tag);
                EXPECT_EQ(a.text, b.text);
                // The number is compared only for a valid value. For a missing one the flag, the
                // tag and the text are what counts.
                if (!b.systemMissing && b.tag == 0) {
                    EXPECT_EQ(a.number, b.number) << before.name << " row " << r;
                }
            }
        }
        // Exactly one set: the genders came through, and the result columns brought none of their
        // own.
        ASSERT_EQ(scored.labelSets.size(), 1u);
        EXPECT_EQ(scored.labelSets[0].numberLabels,
                  (std::vector<std::pair<double, std::string>>{{Female, "Female"}, {Male, "MALE"}}));
        EXPECT_EQ(Column(scored, "depression_lower").label, "HADS Depression: lower 95% limit (Bayesian)");
        EXPECT_EQ(Column(scored, "gpd_pr").label, "HADS GPD: percentile rank");
        // The results: as the CSV run gives them, a blank cell a missing value.
        for (std::size_t r = 0; r < FixtureRows.size(); ++r) {
            // Starts at 5 to skip the input columns id to note. The results are looked up by name,
            // so their order in the file does not matter here.
            for (std::size_t c = 5; c < expected.header.size(); ++c) {
                const StatValue value = scored.value(r, Index(scored, expected.header[c]));
                const std::string& cell = expected.rows[r][c];
                // The error column is text, so an empty cell is compared as an empty text and not
                // as a missing value.
                if (expected.header[c] == "error") {
                    EXPECT_EQ(value.text, cell) << "row " << r;
                } else if (cell.empty()) {
                    EXPECT_TRUE(value.systemMissing) << expected.header[c] << " row " << r;
                } else {
                    // Exact equality is meant: the file must hold the number as the CSV run prints
                    // it, not the unrounded result behind it.
                    EXPECT_EQ(value.number, std::stod(cell)) << expected.header[c] << " row " << r;
                }
            }
        }
    }
}

TEST(StatFiles, ReadAsCsvTheyGiveTheValuesAndTheResults) {
    ScratchFolder folder;
    const std::string input = folder.file("study.sav");
    WriteFixture(input, DataFormat::Sav);
    const auto run = RunTool({"batch", input, "--scale", "hads"});
    EXPECT_EQ(run.code, 1) << run.err;
    const CsvTable table = ReadCsvTable(run.out);
    const CsvTable expected = CsvRun();
    // Must hold before the loops below index both tables with the same r.
    ASSERT_EQ(table.rows.size(), expected.rows.size());
    EXPECT_EQ(table.header, expected.header);
    EXPECT_EQ(table.rows[2][1], "99");  // the user-missing code carried, scored as blank
    EXPECT_EQ(table.rows[0][3], "1");   // the gender's value, read by its label
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        // Only the cells from column 5 on are compared, because the input cells differ by design:
        // 99 against a blank, and 1 against Female.
        EXPECT_EQ(std::vector<std::string>(table.rows[r].begin() + 5, table.rows[r].end()),
                  std::vector<std::string>(expected.rows[r].begin() + 5, expected.rows[r].end()))
            << "row " << r;
    }
}

// Text columns, and number columns where every cell is a plain number (a
// code with a leading zero, a fraction with a trailing one, stay text).
TEST(StatFiles, ACsvFileBecomesASavFileOfTextAndNumberColumns) {
    ScratchFolder folder;
    const std::string output = folder.file("scored.sav");
    // Column by column, the two rows pair a plain cell with a doubtful one: 007 with 12, 1.50 with
    // 2, and a depression of 2 with a blank. The dose is blank in both rows.
    const auto run =
        RunTool({"batch", "-", "--scale", "sad", "-o", output},
                "id,anxiety,depression,code,weight,dose,rate\nA7,1,2,007,-71.25,,1.50\nB8,3,,12,0.5,,2\n");
    EXPECT_EQ(run.code, 0) << run.err;
    const StatTable table = ReadStatFile(output, DataFormat::Sav);
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_TRUE(Column(table, "id").isText());
    EXPECT_EQ(table.value(0, 0).text, "A7");
    // One cell that is no plain number makes the whole column text: A7, 007 and 1.50 do so for id,
    // code and rate. The dose has no number at all and stays text too.
    for (const std::string text : {"id", "code", "dose", "rate"})
        EXPECT_TRUE(Column(table, text).isText()) << text;
    // The depression has a blank in its second row and is still a number column. The blank becomes
    // system-missing, as checked below.
    for (const std::string number : {"anxiety", "depression", "weight"}) {
        EXPECT_FALSE(Column(table, number).isText()) << number;
    }
    EXPECT_EQ(table.value(0, Index(table, "weight")).number, -71.25);
    EXPECT_TRUE(table.value(1, Index(table, "depression")).systemMissing);
    EXPECT_EQ(table.value(0, Index(table, "code")).text, "007");
    // The first row's anxiety and depression added up: 1 + 2 = 3.
    EXPECT_EQ(table.value(0, Index(table, "gpd_raw")).number, 3);
}

// The same two rows in every format that ReadStat writes and varnel-score
// reads (its .por writer crashes on the first row).
readstat_error_t WriteEveryFormatFixture(const std::string& path, DataFormat format) {
    StatFixtureFile fixture(path);
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    // The PANAS: its names fit the eight characters of a .por file.
    readstat_variable_t* positive = readstat_add_variable(writer, "positive", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* negative = readstat_add_variable(writer, "negative", READSTAT_TYPE_DOUBLE, 0);
    // The error is returned instead of asserted, because a fatal assertion cannot be used in a
    // function that returns a value. The caller asserts on it and names the format.
    readstat_error_t error = READSTAT_OK;
    // Each format has its own call to begin writing, and settings of the writer have to be made
    // before it. A format with no case here falls to the default and is written as Stata, so a new
    // one needs its own case.
    switch (format) {
        case DataFormat::Zsav:
            // The .zsav has no begin call of its own. This compression makes the SPSS writer
            // produce one.
            readstat_writer_set_compression(writer, READSTAT_COMPRESS_BINARY);
            error = readstat_begin_writing_sav(writer, file, 2);
            break;
        case DataFormat::Sas7bdat:
            error = readstat_begin_writing_sas7bdat(writer, file, 2);
            break;
        case DataFormat::Xpt:
            readstat_writer_set_file_format_version(writer, 8);  // long names
            error = readstat_begin_writing_xport(writer, file, 2);
            break;
        default:
            error = readstat_begin_writing_dta(writer, file, 2);
            break;
    }
    // The NaN stands for a missing positive score. The number of pairs must stay equal to the row
    // count of 2 given to every begin call above.
    for (const auto& [p, n] : {std::pair{31.0, 14.0}, std::pair{std::nan(""), 22.0}}) {
        // Also catches a failed begin call, in which case no row is started.
        if (error != READSTAT_OK) break;
        readstat_begin_row(writer);
        if (std::isnan(p)) {
            readstat_insert_missing_value(writer, positive);
        } else {
            readstat_insert_double_value(writer, positive, p);
        }
        readstat_insert_double_value(writer, negative, n);
        error = readstat_end_row(writer);
    }
    // Skipped after an error, so that the first failure is the one returned.
    if (error == READSTAT_OK) error = readstat_end_writing(writer);
    fixture.close();
    return error;
}

TEST(StatFiles, EveryReadableFormatGivesTheSameResults) {
    // The CSV run has the same two rows as the fixture, with the missing positive score as a blank
    // cell.
    const auto expected = RunTool({"batch", "-", "--scale", "panas"}, "positive,negative\n31,14\n,22\n");
    const CsvTable csv = ReadCsvTable(expected.out);
    const std::vector<std::pair<DataFormat, std::string>> formats = {{DataFormat::Zsav, "zsav"},
                                                                     {DataFormat::Dta, "dta"},
                                                                     {DataFormat::Sas7bdat, "sas7bdat"},
                                                                     {DataFormat::Xpt, "xpt"}};
    for (const auto& [format, extension] : formats) {
        ScratchFolder folder;
        const std::string input = folder.file("study." + extension);
        ASSERT_EQ(WriteEveryFormatFixture(input, format), READSTAT_OK) << extension;
        const auto run = RunTool({"batch", input, "--scale", "panas"});
        // A missing score is not an error, so the code is 0 although the second row has no
        // positive score.
        EXPECT_EQ(run.code, 0) << extension << ": " << run.err;
        const CsvTable table = ReadCsvTable(run.out);
        ASSERT_EQ(table.rows.size(), 2u) << extension;
        for (std::size_t r = 0; r < 2; ++r) {
            // Skips the two input columns and compares all the results as text, so the printed
            // digits must agree as well.
            EXPECT_EQ(std::vector<std::string>(table.rows[r].begin() + 2, table.rows[r].end()),
                      std::vector<std::string>(csv.rows[r].begin() + 2, csv.rows[r].end()))
                << extension << " row " << r;
        }
    }
}

// A DASS-21 study of id and the three scores, as SPSS stores numbers.
void WriteNumbersSav(const std::string& path, const std::vector<std::array<double, 4>>& rows) {
    StatFixtureFile fixture(path);
    ASSERT_TRUE(fixture.opened());
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    std::vector<readstat_variable_t*> variables;
    // The order of these names is the order of the numbers in each row: index c picks both the
    // variable and its value.
    for (const char* name : {"id", "depression", "anxiety", "stress"}) {
        variables.push_back(readstat_add_variable(writer, name, READSTAT_TYPE_DOUBLE, 0));
    }
    ASSERT_EQ(readstat_begin_writing_sav(writer, file, static_cast<long>(rows.size())), READSTAT_OK);
    for (const auto& row : rows) {
        readstat_begin_row(writer);
        for (std::size_t c = 0; c < row.size(); ++c)
            readstat_insert_double_value(writer, variables[c], row[c]);
        readstat_end_row(writer);
    }
    ASSERT_EQ(readstat_end_writing(writer), READSTAT_OK);
    fixture.close();
}

// A stored score is read by its value, as the same number in a CSV cell:
// 0.0001 is cut to 0, 100000 gets the range message as the worksheet shows
// it; an id is written back as its digits.
TEST(StatFiles, NumbersAreScoredByTheirValuesAndCarriedAsTheirDigits) {
    ScratchFolder folder;
    const std::string input = folder.file("study.sav");
    // The two large numbers appear once as an id and once as a score, so the same value has to be
    // carried in one place and judged by its range in the other.
    WriteNumbersSav(input, {{100000, 0.0001, 2, 3}, {1000000, 100000, 2, 3}});
    const auto run = RunTool({"batch", input, "--scale", "dass21"});
    const auto csv = RunTool({"batch", "-", "--scale", "dass21"},
                             "id,depression,anxiety,stress\n100000,0.0001,2,3\n1000000,100000,2,3\n");
    EXPECT_EQ(run.code, 1) << run.err;
    // The messages must not show which kind of file the scores came from, so the two runs print
    // the same text.
    EXPECT_EQ(run.err, csv.err);
    // The second row has the error, and it is partly scored because its anxiety and stress are in
    // range. The fraction counted is the 0.0001 of the first row.
    EXPECT_NE(
        run.err.find("1 with an error (1 of them partly scored); 1 fractional score cut to a whole number"),
        std::string::npos)
        << run.err;
    const CsvTable table = ReadCsvTable(run.out);
    ASSERT_EQ(table.rows.size(), 2u);
    // Whole rows are compared, input cells included. 100000 and 0.0001 must therefore come back
    // with the digits they have in the CSV text and not with an exponent.
    EXPECT_EQ(table.rows, ReadCsvTable(csv.out).rows);
    EXPECT_EQ(table.rows[0][0], "100000");
    EXPECT_EQ(table.rows[1][0], "1000000");
    // Cells 0 to 3 are the input columns, so 4 is the first result: 0.0001 cut to 0.
    EXPECT_EQ(table.rows[0][4], "0");  // depression_raw
    // The error column is the last one. Its text has to match exactly, with the spaces inside the
    // brackets.
    EXPECT_EQ(
        table.rows[1].back(),
        "INPUT ERROR; (  Raw score on the DASS-21 Depression scale:  100000.000  ); The valid range for "
        "DASS-21 raw scores is from 0 to 21");
}

// A name the output format does not allow, or a name given twice (an input
// scored before), is a message, not a broken file.
TEST(StatFiles, ANameTheFormatRefusesIsOneLine) {
    // The message is only the beginning of the expected line. A leading OUTPUT stands for the path
    // of the output file, which is not known until the loop has made its folder.
    struct RefusedName {
        std::string output;
        std::string csv;
        std::string message;
    };
    // The word long is the name of a Stata storage type and cannot name a variable. ANXIETY_PR
    // collides with the result anxiety_pr although the case differs, and error collides with the
    // column for messages. The first message names the output file, the other two the input.
    const std::vector<RefusedName> cases = {
        {"scored.dta", "long,anxiety,depression\n1,2,3\n",
         "OUTPUT: cannot write as Stata .dta file: column \"long\": "},
        {"scored.sav", "ANXIETY_PR,anxiety,depression\n1,2,3\n",
         "standard input: the input already has a column named \"anxiety_pr\""},
        {"scored.dta", "error,anxiety,depression\n1,2,3\n",
         "standard input: the input already has a column named \"error\""},
    };
    for (const RefusedName& refused : cases) {
        ScratchFolder folder;
        const std::string output = folder.file(refused.output);
        const auto run = RunTool({"batch", "-", "--scale", "sad", "-o", output}, refused.csv);
        EXPECT_EQ(run.code, 2) << refused.csv;
        std::string message = refused.message;
        // The 6 is the length of the word OUTPUT, which the real path replaces.
        if (message.starts_with("OUTPUT")) message.replace(0, 6, output);
        // Searching backwards from position 0 can match only at the start, so this checks a prefix
        // and leaves the rest of the line open.
        EXPECT_EQ(run.err.rfind("varnel-score: " + message, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // The folder must be empty: neither the output nor a temporary file may remain after a
        // refusal.
        EXPECT_TRUE(folder.names().empty());
    }
}

// A file that is not what its name says, or is cut short: one line naming
// the file, exit code 2, and an earlier output file untouched.
TEST(StatFiles, BadFilesAreOneLineAndLeaveTheOutputAlone) {
    ScratchFolder folder;
    const std::string good = folder.file("good.sav");
    WriteFixture(good, DataFormat::Sav);
    // The bytes of a valid file, from which the cases below cut their pieces.
    const std::string bytes = ReadWholeFile(good);
    const std::string output = folder.file("scored.sav");
    // Stands for the result of an earlier run. Every case writes to the same path, and the content
    // is checked after each one.
    WriteFileAtomically(output, "earlier\n");
    struct BadInput {
        std::string name;
        std::string content;
        std::vector<std::string> options;
    };
    // The first two are cut from a valid file, the next two are CSV text under another name, and
    // one is empty. In the last the content is a valid .sav, but the option asks for another
    // format and takes precedence over the extension .csv.
    const std::vector<BadInput> cases = {
        {"truncated.sav", bytes.substr(0, bytes.size() / 2), {}},
        {"header-only.sav", bytes.substr(0, 200), {}},
        {"lies.sav", "id,anxiety,depression\n1,2,3\n", {}},
        {"lies.dta", "id,anxiety,depression\n1,2,3\n", {}},
        {"empty.sas7bdat", "", {}},
        {"real.csv", bytes, {"--input-format", "xpt"}},
    };
    for (const BadInput& bad : cases) {
        const std::string input = folder.file(bad.name);
        WriteFileAtomically(input, bad.content);
        std::vector<std::string> args = {"batch", input, "--scale", "hads", "-o", output};
        args.insert(args.end(), bad.options.begin(), bad.options.end());
        const auto run = RunTool(args);
        EXPECT_EQ(run.code, 2) << bad.name;
        // The message starts with the path of the input. What follows the words cannot read as is
        // not compared, since it depends on the format and the failure.
        EXPECT_EQ(run.err.rfind("varnel-score: " + input + ": cannot read as ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(ReadWholeFile(output), "earlier\n") << bad.name;
        // Removed so that the count after the loop can tell whether a run left something behind.
        std::filesystem::remove(input);
    }
    // Only good.sav and scored.sav may be left. A forgotten temporary file would make it three.
    EXPECT_EQ(folder.names().size(), 2u);
}

// PSPP's study (data/pspp_study.sps) labels the depression scores 0 and 21
// and the genders F and M ("Frau", "Mann"): the stored values are scored,
// exactly as the same values in a CSV file.
TEST(StatFiles, LabelledValuesAreScoredByTheirStoredValue) {
    const std::string study = std::string(VARNEL_CLI_TEST_DATA) + "/pspp_study.sav";
    // The study's rows typed out with their stored values. The depression is blank in rows 3 and
    // 7, where the .sav holds the user-missing codes 99 and 98.
    const std::string csv =
        "id,depression,anxiety,stress,gender,note\n1,3,4,5,F,first\n2,21,9,7,M,second\n3,,2,3,F,third\n"
        "4,0,2,4,M,fourth\n5,12,3,5,F,fifth\n6,21,21,2,M,sixth\n7,,4,5,F,a\n8,2,9,7,M,b\n9,3,2,3,F,c\n"
        "10,4,2,4,M,d\n11,5,3,5,F,e\n12,6,21,2,M,f\n";
    for (const std::string scale : {"hads", "dass21"}) {
        const auto run = RunTool({"batch", study, "--scale", scale});
        const auto expected = RunTool({"batch", "-", "--scale", scale}, csv);
        // The exit code is compared with that of the CSV run and not with a fixed number, so the
        // test holds for either scale whatever errors it finds in these rows.
        EXPECT_EQ(run.code, expected.code) << scale << ": " << run.err;
        const CsvTable table = ReadCsvTable(run.out);
        const CsvTable wanted = ReadCsvTable(expected.out);
        ASSERT_EQ(table.rows.size(), wanted.rows.size());
        EXPECT_EQ(table.header, wanted.header);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            // The results begin after six input columns. Those are left out because the .sav run
            // may print a missing code where the CSV has a blank.
            EXPECT_EQ(std::vector<std::string>(table.rows[r].begin() + 6, table.rows[r].end()),
                      std::vector<std::string>(wanted.rows[r].begin() + 6, wanted.rows[r].end()))
                << scale << " row " << r;
        }
    }
}

// Stata has no user-missing values: each code that occurs becomes a tagged
// missing value labelled with the code and its label, never a valid value.
TEST(StatFiles, UserMissingCodesBecomeLabelledTagsInDta) {
    ScratchFolder folder;
    const std::string output = folder.file("scored.dta");
    const std::string study = std::string(VARNEL_CLI_TEST_DATA) + "/pspp_study.sav";
    const auto run = RunTool({"batch", study, "--scale", "dass21", "-o", output});
    ASSERT_EQ(run.code, 0) << run.err;
    const StatTable table = ReadStatFile(output, DataFormat::Dta);
    const std::size_t depression = Index(table, "depression");
    // The tags follow the order of the codes and not that of the rows: 99 occurs first, in row 2,
    // yet it gets b, because 98 in row 6 is the smaller code and gets a.
    EXPECT_EQ(table.value(2, depression).tag, 'b');  // 99
    EXPECT_EQ(table.value(6, depression).tag, 'a');  // 98
    EXPECT_EQ(table.value(0, depression).number, 3);
    // The column knows its label set only by name, so the set has to be searched for in the table.
    const std::string& setName = table.columns[depression].labelSet;
    const auto set = std::find_if(table.labelSets.begin(), table.labelSets.end(),
                                  [&](const StatLabelSet& labels) { return labels.name == setName; });
    // Has to stop the test here, since the checks below dereference the iterator.
    ASSERT_NE(set, table.labelSets.end());
    // A tag's label is the old code, a space and the old label. The code would otherwise be lost,
    // as the tag says nothing about the number it replaced.
    EXPECT_EQ(set->taggedLabels,
              (std::vector<std::pair<char, std::string>>{{'a', "98 Refused"}, {'b', "99 Not answered"}}));
    // The labels of valid scores stay with their numbers and do not mix with those of the tags.
    EXPECT_EQ(set->numberLabels,
              (std::vector<std::pair<double, std::string>>{{0, "No symptoms"}, {21, "Maximum"}}));
}

// SAS's special missing values .A to .Z are Stata's .a to .z; ._ has no
// Stata counterpart and is plain missing there. SPSS has neither.
TEST(StatFiles, SasSpecialMissingValuesBecomeStataTags) {
    ScratchFolder folder;
    const std::string input = folder.file("study.xpt");
    StatFixtureFile fixture(input);
    ASSERT_TRUE(fixture.opened());
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    readstat_variable_t* positive = readstat_add_variable(writer, "positive", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* negative = readstat_add_variable(writer, "negative", READSTAT_TYPE_DOUBLE, 0);
    readstat_error_t error = readstat_begin_writing_xport(writer, file, 3);
    // The first and the last letter check both ends of the range, and the underscore is the one
    // tag without a counterpart. SAS tags are written in capitals and are expected back in small
    // letters.
    for (const char tag : {'A', '_', 'Z'}) {
        readstat_begin_row(writer);
        readstat_insert_tagged_missing_value(writer, positive, tag);
        readstat_insert_double_value(writer, negative, 14);
        if (error == READSTAT_OK) error = readstat_end_row(writer);
    }
    if (error == READSTAT_OK) error = readstat_end_writing(writer);
    fixture.close();
    ASSERT_EQ(error, READSTAT_OK);

    const std::string dta = folder.file("scored.dta");
    const auto run = RunTool({"batch", input, "--scale", "panas", "-o", dta});
    ASSERT_EQ(run.code, 0) << run.err;
    const StatTable table = ReadStatFile(dta, DataFormat::Dta);
    const std::size_t column = Index(table, "positive");
    ASSERT_EQ(table.rowCount(), 3u);
    EXPECT_EQ(table.value(0, column).tag, 'a');
    // A tag of 0 means no tag. Together with the check below, this value is missing but not one of
    // .a to .z.
    EXPECT_EQ(table.value(1, column).tag, 0);
    EXPECT_TRUE(table.value(1, column).systemMissing);
    EXPECT_EQ(table.value(2, column).tag, 'z');
    // SPSS output has no place for the tags, but that must not stop the run. Only the exit code is
    // checked here.
    EXPECT_EQ(RunTool({"batch", input, "--scale", "panas", "-o", folder.file("scored.sav")}).code, 0);
}

TEST(StatFiles, MoreUserMissingCodesThanStataHasTagsAreRefused) {
    ScratchFolder folder;
    const std::string input = folder.file("codes.sav");
    StatFixtureFile fixture(input);
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    readstat_variable_t* positive = readstat_add_variable(writer, "positive", READSTAT_TYPE_DOUBLE, 0);
    // A range declares all the codes in one call. SPSS takes at most three single missing values,
    // too few for this test.
    readstat_variable_add_missing_double_range(positive, 100, 200);
    readstat_variable_t* negative = readstat_add_variable(writer, "negative", READSTAT_TYPE_DOUBLE, 0);
    // One more than the 26 letters that Stata has for tags, so this is the smallest number that
    // must be refused.
    constexpr int Codes = 27;
    readstat_begin_writing_sav(writer, file, Codes);
    for (int r = 0; r < Codes; ++r) {
        readstat_begin_row(writer);
        // Gives 100 to 126, all different and all inside the missing range of 100 to 200. Repeated
        // codes would share a tag and not reach the limit.
        readstat_insert_double_value(writer, positive, 100 + r);
        readstat_insert_double_value(writer, negative, 20);
        readstat_end_row(writer);
    }
    readstat_end_writing(writer);
    fixture.close();
    const std::string output = folder.file("scored.dta");
    const auto run = RunTool({"batch", input, "--scale", "panas", "-o", output});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err,
              "varnel-score: " + output +
                  ": cannot write as Stata .dta file: column \"positive\": 27 different user-missing "
                  "codes occur, and Stata has 26 tagged missing values (.a to .z) to keep them apart\n");
    // The refusal must come without leaving a partly written output file.
    EXPECT_FALSE(std::filesystem::exists(output));
    // The same input is accepted for a .sav, since SPSS can keep user-missing codes as they are.
    EXPECT_EQ(RunTool({"batch", input, "--scale", "panas", "-o", folder.file("scored.sav")}).code, 0);
}

// A PANAS study of many rows (several of the blocks a column grows by) with
// every kind of value: user-missing and system-missing numbers, Stata's
// tagged missing values, and texts long and short.
void WriteManyRows(const std::string& path, DataFormat format, int rows) {
    const bool sav = format == DataFormat::Sav;
    StatFixtureFile fixture(path);
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    readstat_variable_t* positive = readstat_add_variable(writer, "positive", READSTAT_TYPE_DOUBLE, 0);
    // A 16-bit integer in the Stata file, so that a type other than double also has to survive the
    // round trip.
    readstat_variable_t* negative =
        readstat_add_variable(writer, "negative", sav ? READSTAT_TYPE_DOUBLE : READSTAT_TYPE_INT16, 0);
    // 2045 bytes is the longest fixed-length string Stata has. The 3000 for SPSS is well over 255,
    // beyond which a .sav splits a text over several segments.
    const std::size_t longest = sav ? 3000 : 2045;
    readstat_variable_t* note = readstat_add_variable(writer, "note", READSTAT_TYPE_STRING, longest);
    if (sav) {
        readstat_variable_add_missing_double_value(positive, 99);
        readstat_variable_add_missing_double_range(negative, 90, 95);
    }
    if (sav) {
        readstat_begin_writing_sav(writer, file, rows);
    } else {
        readstat_begin_writing_dta(writer, file, rows);
    }
    for (int r = 0; r < rows; ++r) {
        readstat_begin_row(writer);
        // The order of the branches decides where the divisors meet: row 143 is divisible by 11
        // and by 13 and is system-missing. Row 0 is too.
        if (r % 11 == 0) {
            readstat_insert_missing_value(writer, positive);
        } else if (r % 13 == 0 && !sav) {
            // For multiples of 13, r % 26 is 0 or 13, so the tags are a and n: row 13 gives n and
            // row 26 gives a.
            readstat_insert_tagged_missing_value(writer, positive, static_cast<char>('a' + r % 26));
        } else {
            // In a .sav row 17 holds the missing code 99, in a .dta it holds 10 + 17 + 0.25 * 2 =
            // 27.5. The quarters are exact in binary, so they can be compared for equality
            // afterwards.
            readstat_insert_double_value(writer, positive,
                                         r % 17 == 0 && sav ? 99 : 10 + r % 40 + 0.25 * (r % 3));
        }
        if (sav) {
            // Adding r % 6 to 90 stays within the missing range of 90 to 95: row 19 gives 91.
            // Other rows give 10 to 49, which never touches it.
            readstat_insert_double_value(writer, negative, r % 19 == 0 ? 90 + r % 6 : 10 + r % 40);
        } else {
            readstat_insert_int16_value(writer, negative, static_cast<int16_t>(10 + r % 40));
        }
        // The long text is chosen first, so row 2007 is long although it is divisible by 3. Row 7
        // is filled with the letter h, row 9 is empty and row 8 holds the words row 8. The long
        // texts use the full declared width.
        const std::string text = r % 1000 == 7 ? std::string(longest, static_cast<char>('a' + r % 26))
                                 : r % 3 == 0  ? ""
                                               : "row " + std::to_string(r);
        readstat_insert_string_value(writer, note, text.c_str());
        readstat_end_row(writer);
    }
    readstat_end_writing(writer);
    fixture.close();
}

// Compares only the columns of the original, by position, so the scored table must have them first
// and may have more after them. The texts, tags and missing flags must match, and so must the
// numbers of valid values.
void ExpectSameValues(const StatTable& scored, const StatTable& original, const std::string& what) {
    ASSERT_EQ(scored.rowCount(), original.rowCount()) << what;
    for (std::size_t c = 0; c < original.columns.size(); ++c) {
        ASSERT_EQ(scored.columns[c].name, original.columns[c].name) << what;
        // Differences are counted and reported once per column, as a separate failure for each of
        // thousands of rows would bury the cause.
        std::size_t differ = 0;
        for (std::size_t r = 0; r < original.rowCount(); ++r) {
            const StatValue a = scored.value(r, c);
            const StatValue b = original.value(r, c);
            // A missing value's number is left out of the comparison. Only its flag and its tag
            // have to agree.
            const bool plain = !b.systemMissing && b.tag == 0;
            if (a.systemMissing != b.systemMissing || a.tag != b.tag || a.text != b.text ||
                (plain && a.number != b.number)) {
                ++differ;
            }
        }
        EXPECT_EQ(differ, 0u) << what << ": column " << original.columns[c].name;
    }
}

// SPSS's header says how the rows are stored: 0 as they are, 1 compressed.
int SavCompression(const std::string& path) {
    // The field is a four-byte integer after the record type, the product name and two other
    // integers: 4 + 60 + 4 + 4 = 72. Its first byte holds the small values 0 and 1 when the file
    // is little-endian.
    constexpr std::size_t CompressionAt = 72;
    const std::string bytes = ReadWholeFile(path);
    // A file too short to have the field gives -1, which equals neither of the values the test
    // expects.
    return bytes.size() > CompressionAt ? bytes[CompressionAt] : -1;
}

TEST(StatFiles, ManyRowsOfEveryKindOfValueAreWrittenBackAsTheyWere) {
    constexpr int Rows = 10000;
    ScratchFolder folder;
    const std::string sav = folder.file("study.sav");
    WriteManyRows(sav, DataFormat::Sav, Rows);
    const StatTable spss = ReadStatFile(sav, DataFormat::Sav);
    // The input is uncompressed, so the compression found in the first output below is the tool's
    // own doing and not taken over from the input.
    ASSERT_EQ(SavCompression(sav), 0);
    const std::string compressed = folder.file("compressed.sav");
    const std::string plain = folder.file("plain.sav");
    const auto run = RunTool({"batch", sav, "--scale", "panas", "-o", compressed});
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(RunTool({"batch", sav, "--scale", "panas", "-q", "--uncompressed", "-o", plain}).code, 0);
    EXPECT_EQ(SavCompression(compressed), 1);
    EXPECT_EQ(SavCompression(plain), 0);
    // Most notes are short or empty in a column 3000 bytes wide, so the padding dominates the
    // uncompressed file. Compression must at least halve it.
    EXPECT_LT(std::filesystem::file_size(compressed), std::filesystem::file_size(plain) / 2);
    // Both outputs are compared with the same original, so the way the rows are stored must not
    // change a single value.
    ExpectSameValues(ReadStatFile(compressed, DataFormat::Sav), spss, "compressed .sav");
    ExpectSameValues(ReadStatFile(plain, DataFormat::Sav), spss, "uncompressed .sav");

    const std::string dta = folder.file("study.dta");
    WriteManyRows(dta, DataFormat::Dta, Rows);
    const std::string scored = folder.file("scored.dta");
    ASSERT_EQ(RunTool({"batch", dta, "--scale", "panas", "-q", "-o", scored}).code, 0);
    // The .dta round trip covers what the .sav cannot hold, the tagged missing values, along with
    // the 16-bit column.
    ExpectSameValues(ReadStatFile(scored, DataFormat::Dta), ReadStatFile(dta, DataFormat::Dta), ".dta");
    // --uncompressed says nothing to a .dta, which Stata never compresses.
    const std::string again = folder.file("again.dta");
    ASSERT_EQ(RunTool({"batch", dta, "--scale", "panas", "-q", "--uncompressed", "-o", again}).code, 0);
    // Compared byte for byte, so the option may leave no trace anywhere in the file, its header
    // included.
    EXPECT_EQ(ReadWholeFile(again), ReadWholeFile(scored));
}

}  // namespace
}  // namespace varnel
