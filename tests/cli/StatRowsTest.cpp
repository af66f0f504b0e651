// Every row of a statistical file, or a refusal: files whose header states
// another row count than they hold, or that are cut short, never give fewer
// rows with exit code 0. The .sav fixtures are PSPP's (data/pspp_study.sps),
// the .zsav, .dta and .por ones haven's and readstat's (data/haven_studies.R);
// .xpt and .sas7bdat files are written here with ReadStat.
#include <gtest/gtest.h>

#include <readstat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "CliTestSupport.hpp"
#include "StatFixtureFile.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/CsvReader.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;
using testing::StatFixtureFile;

// Runs the tool on intact and on damaged statistical files and compares the rows it gives, or the
// refusal it prints, with what each file holds. Whole files travel as strings: Fixture reads one
// from the test data, the helpers ending in Bytes have ReadStat or the tool write one, and those
// starting with With change a count, a padding byte or an end mark in a copy. A test writes the
// string into its scratch folder, runs the tool and checks the exit code with the rows or the
// message. The fixed offsets tie a With helper to one file layout, so helper and fixture must
// match.
constexpr std::size_t PsppRows = 12;
// The header puts a 4-byte record type, 60 bytes of product name and four 4-byte fields before the
// count: 4 + 60 + 16 = 80.
constexpr std::size_t SavCaseCountOffset = 80;

// The std::string around the folder is what lets + join the parts; two plain character pointers
// cannot be added.
std::string Fixture(const std::string& name) {
    return ReadWholeFile(std::string(VARNEL_CLI_TEST_DATA) + "/" + name);
}

// Takes the file by value, so the caller's string stays intact and one fixture can serve several
// damaged variants. The string must reach at least to byte 84. The count goes in with the host's
// byte order, so the fixture has to use the same one.
std::string WithCaseCount(std::string sav, std::int32_t count) {
    std::memcpy(sav.data() + SavCaseCountOffset, &count, sizeof count);
    return sav;
}

// A PANAS study of `rows` rows as SAS transport bytes (version 5 or 8).
std::string XptBytes(const std::string& path, int rows, int version = 5) {
    // The bytes are handed back as a string, so callers may use the same path again for the next
    // file, as the tests do with source.xpt.
    StatFixtureFile fixture(path);
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    // The version has to be set before writing begins, since it decides the layout of the headers
    // that come out first.
    readstat_writer_set_file_format_version(writer, static_cast<std::uint8_t>(version));
    readstat_variable_t* positive = readstat_add_variable(writer, "POSITIVE", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* negative = readstat_add_variable(writer, "NEGATIVE", READSTAT_TYPE_DOUBLE, 0);
    // The row count is announced up front, so the loop below must write exactly this many rows.
    readstat_begin_writing_xport(writer, file, rows);
    for (int r = 0; r < rows; ++r) {
        readstat_begin_row(writer);
        // Both numbers rise with the row, so no two rows are alike; 12 rows give 10 to 21 and 20
        // to 31, inside the PANAS range of 10 to 50.
        readstat_insert_double_value(writer, positive, 10 + r);
        readstat_insert_double_value(writer, negative, 20 + r);
        readstat_end_row(writer);
    }
    readstat_end_writing(writer);
    // Closing comes before reading back, because stdio may still hold the last bytes in its
    // buffer.
    fixture.close();
    return ReadWholeFile(path);
}

// A PANAS study of `rows` rows as a SAS data file, 64- or 32-bit, its rows
// compressed (each in a subheader of its own) or not.
std::string SasBytes(const std::string& path, int rows, bool wide, bool compressed) {
    StatFixtureFile fixture(path);
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    // The width chosen here decides where the row count lies, so WithSasRowCount must be given the
    // same value of wide for this file.
    readstat_writer_set_file_format_is_64bit(writer, wide ? 1 : 0);
    readstat_writer_set_compression(writer, compressed ? READSTAT_COMPRESS_ROWS : READSTAT_COMPRESS_NONE);
    readstat_variable_t* positive = readstat_add_variable(writer, "positive", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* negative = readstat_add_variable(writer, "negative", READSTAT_TYPE_DOUBLE, 0);
    readstat_begin_writing_sas7bdat(writer, file, rows);
    for (int r = 0; r < rows; ++r) {
        readstat_begin_row(writer);
        // The remainders keep the scores within 10 to 50 however many rows there are. As 40 and 41
        // share no factor, a pair of scores comes back after 40 * 41 = 1640 rows, so the 1234 rows
        // used below all differ.
        readstat_insert_double_value(writer, positive, 10 + r % 40);
        readstat_insert_double_value(writer, negative, 10 + r % 41);
        readstat_end_row(writer);
    }
    readstat_end_writing(writer);
    fixture.close();
    return ReadWholeFile(path);
}

// The row count of a SAS data file's row size subheader (little-endian).
std::string WithSasRowCount(std::string sas, bool wide, std::uint64_t count) {
    // The subheader is found by the four signature bytes it starts with. If they are missing, the
    // throw below ends the test before npos is used as an offset.
    const std::size_t at = sas.find("\xF7\xF7\xF7\xF7");
    if (at == std::string::npos) throw std::runtime_error("no row size subheader");
    // The count is the seventh word of the subheader: six words of 8 bytes make 48, six of 4 bytes
    // make 24. In a 32-bit file just the first 4 bytes of count are copied, which are its low half
    // on a little-endian host.
    std::memcpy(sas.data() + at + (wide ? 48 : 24), &count, wide ? 8 : 4);
    return sas;
}

// A Stata 8 to 12 file keeps its row count as 4 bytes at offset 6.
std::string WithOldDtaRowCount(std::string dta, std::int32_t count) {
    // Offset 6 comes after one byte each for release, byte order, file type and filler and two
    // bytes for the number of variables: 4 + 2 = 6.
    std::memcpy(dta.data() + 6, &count, sizeof count);
    return dta;
}

// Reads the field that WithOldDtaRowCount writes, in the same byte order. The damaged cases build
// on it to be off by exactly one: a fixture of 10 rows is made to state 11 or 9.
std::int32_t OldDtaRowCount(const std::string& dta) {
    std::int32_t count = 0;
    std::memcpy(&count, dta.data() + 6, sizeof count);
    return count;
}

// Stata 13 keeps its row count as 4 bytes after <N>, 14 and later as 8.
std::string WithDtaRowCount(std::string dta, std::uint64_t count, std::size_t bytes) {
    // The first match is taken, as the header comes before the data. The count starts 3 bytes
    // further on, after the tag itself.
    const std::size_t at = dta.find("<N>");
    if (at == std::string::npos) throw std::runtime_error("no <N> in the file");
    // The caller gives the width that belongs to the release, 4 or 8. With 8 in a Stata 13 file,
    // the copy would run over the closing tag behind the count, and the file would be damaged in a
    // second way.
    std::memcpy(dta.data() + at + 3, &count, bytes);
    return dta;
}

// The .xpt with one byte of the blanks after its last row changed.
std::string WithPaddingByte(std::string xpt, std::size_t rows, std::size_t rowBytes, std::size_t from,
                            char byte) {
    // The last header record before the rows starts with this text in version 5 and in version 8,
    // and is 80 bytes long, so the rows begin 80 bytes after it.
    const std::size_t data = xpt.rfind("HEADER RECORD*******OBS") + 80;
    // The parameter from counts from the first byte after the rows. Twelve rows of 16 bytes make
    // 192 bytes, and the next multiple of 80 is 240, which leaves 48 blanks: from 0 is the first
    // of them and 47 the last. An offset beyond the file makes at throw.
    xpt.at(data + rows * rowBytes + from) = byte;
    return xpt;
}

// The .por with the first byte of a row far before its end turned into
// the end-of-data mark.
std::string WithEarlyEndMark(std::string por) {
    // The search starts at NOTE and then steps to the fourth "/1/Z" behind it. Each find begins
    // one byte after the last match, or it would return the same place again.
    std::size_t at = por.find("NOTE");
    for (int i = 0; i < 4; ++i) at = por.find("/1/Z", at + 1);
    // Steps over the four characters of the match, to where the next row starts.
    at += 4;
    while (por.at(at) == '\r' || por.at(at) == '\n') ++at;
    // The line breaks are skipped first, since the mark has to replace a character of the data and
    // not the end of a line. FilesThatHoldOtherRowsThanReadAreRefused expects 16 rows to be
    // counted before this mark.
    por.at(at) = 'Z';
    return por;
}

// A PANAS study of 12 rows as Stata 14 bytes, written by the tool itself.
std::string DtaBytes(const std::string& path) {
    // The rows run from 10,20 to 21,31. The result keeps its count as 8 bytes after <N>, which is
    // why the test below passes 8 to WithDtaRowCount for it.
    std::string csv = "positive,negative\n";
    for (int r = 0; r < 12; ++r) csv += std::to_string(10 + r) + "," + std::to_string(20 + r) + "\n";
    EXPECT_EQ(RunTool({"batch", "-", "--scale", "panas", "-o", path}, csv).code, 0);
    return ReadWholeFile(path);
}

// Also where the header leaves the row count unknown (-1), which the
// library takes for no rows in an uncompressed file.
TEST(StatFileRows, WholeFilesGiveEveryRow) {
    ScratchFolder folder;
    for (const std::string name : {"pspp_study.sav", "pspp_study_compressed.sav"}) {
        for (const bool unknown : {false, true}) {
            const std::string input = folder.file(name);
            // Both variants go through the same checks: a count of -1 must change neither the exit
            // code nor the rows.
            WriteFileAtomically(input, unknown ? WithCaseCount(Fixture(name), -1) : Fixture(name));
            const auto run = RunTool({"batch", input, "--scale", "dass21"});
            EXPECT_EQ(run.code, 0) << name << ": " << run.err;
            const CsvTable table = ReadCsvTable(run.out);
            // This has to be an ASSERT: on an empty table the back() below would be undefined
            // behaviour.
            ASSERT_EQ(table.rows.size(), PsppRows) << name << (unknown ? " without a row count" : "");
            // The right number of rows could still hide one read twice and one lost at the end, so
            // the first cell of the last row is checked as well.
            EXPECT_EQ(table.rows.back()[0], "12");
        }
    }
    struct Whole {
        std::string name;
        std::string bytes;
        std::size_t rows;
    };
    // The elements of a braced list are evaluated from left to right, and each call returns its
    // bytes before the next one writes to the same source path.
    const std::vector<Whole> files = {
        {"v5.xpt", XptBytes(folder.file("source.xpt"), 12), 12},
        {"v8.xpt", XptBytes(folder.file("source.xpt"), 12, 8), 12},
        {"haven.zsav", Fixture("haven_study.zsav"), 10},
        {"v8.dta", Fixture("haven_study_v8.dta"), 10},
        {"v10.dta", Fixture("haven_study_v10.dta"), 10},
        {"v12.dta", Fixture("haven_study_v12.dta"), 10},
        {"v13.dta", Fixture("haven_study_v13.dta"), 10},
        {"v15.dta", Fixture("haven_study_v15.dta"), 10},
        {"readstat.por", Fixture("readstat_study.por"), 200},
        {"64-bit.sas7bdat", SasBytes(folder.file("source.sas7bdat"), 1234, true, false), 1234},
        {"32-bit.sas7bdat", SasBytes(folder.file("source.sas7bdat"), 1234, false, false), 1234},
        {"64-bit-rle.sas7bdat", SasBytes(folder.file("source.sas7bdat"), 1234, true, true), 1234},
        {"32-bit-rle.sas7bdat", SasBytes(folder.file("source.sas7bdat"), 1234, false, true), 1234},
    };
    // The names differ, so each file gets a path of its own in the shared folder.
    for (const Whole& whole : files) {
        const std::string input = folder.file(whole.name);
        WriteFileAtomically(input, whole.bytes);
        const auto run = RunTool({"batch", input, "--scale", "panas"});
        EXPECT_EQ(run.code, 0) << whole.name << ": " << run.err;
        EXPECT_EQ(ReadCsvTable(run.out).rows.size(), whole.rows) << whole.name;
    }
}

// The size of one study that LongSavBytes writes: its rows, the width of each text column and the
// number of such columns.
struct LongSav {
    int rows = 0;
    std::size_t textBytes = 0;
    int texts = 0;
};

// A DASS-21 study as a .sav whose every row tells itself apart: an id, the
// scores and `texts` texts of `textBytes` made of the row's number.
std::string LongSavBytes(const std::string& path, const LongSav& size, bool compressed) {
    const auto [rows, textBytes, texts] = size;
    StatFixtureFile fixture(path);
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    if (compressed) readstat_writer_set_compression(writer, READSTAT_COMPRESS_ROWS);
    // The order of the columns matters to the test that reads them back: id is cell 0, the three
    // scores are cells 1 to 3 and the texts start at cell 4.
    readstat_variable_t* id = readstat_add_variable(writer, "id", READSTAT_TYPE_DOUBLE, 0);
    std::array<readstat_variable_t*, 3> scores{};
    const std::array<const char*, 3> names = {"depression", "anxiety", "stress"};
    for (std::size_t k = 0; k < scores.size(); ++k) {
        scores[k] = readstat_add_variable(writer, names[k], READSTAT_TYPE_DOUBLE, 0);
    }
    std::vector<readstat_variable_t*> notes;
    for (int t = 0; t < texts; ++t) {
        const std::string name = "note" + std::to_string(t + 1);
        notes.push_back(readstat_add_variable(writer, name.c_str(), READSTAT_TYPE_STRING, textBytes));
    }
    readstat_begin_writing_sav(writer, file, rows);
    for (int r = 0; r < rows; ++r) {
        readstat_begin_row(writer);
        readstat_insert_double_value(writer, id, r + 1);
        // All three scores get the same value, from 0 to 21, the range of a DASS-21 subscale.
        for (const readstat_variable_t* score : scores) readstat_insert_double_value(writer, score, r % 22);
        std::string text;
        while (text.size() < textBytes) text += std::to_string(r + 1) + ' ';
        // The loop stops at or beyond the width, and this cuts the text to it. For row 12 and 301
        // bytes, 101 repeats of "12 " make 303 bytes, and the cut leaves a 1 at the end.
        text.resize(textBytes);
        for (readstat_variable_t* note : notes) readstat_insert_string_value(writer, note, text.c_str());
        readstat_end_row(writer);
    }
    readstat_end_writing(writer);
    fixture.close();
    return ReadWholeFile(path);
}

// Files larger than the reader's buffer, rows cut by its edges, and rows
// larger than it, read in pieces.
TEST(StatFileRows, FilesLargerThanTheReadBufferGiveEveryRowAsWritten) {
    ScratchFolder folder;
    // The first study has many rows of moderate size, 3000 * 301 = 903000 bytes of text in all.
    // The second has three huge ones, 9 * 30000 = 270000 bytes of text each.
    for (const LongSav& size : {LongSav{3000, 301, 1}, LongSav{3, 30000, 9}}) {
        for (const bool compressed : {false, true}) {
            for (const bool unknown : {false, true}) {
                const std::string source = folder.file("source.sav");
                const std::string bytes = LongSavBytes(source, size, compressed);
                const std::string input = folder.file("long.sav");
                WriteFileAtomically(input, unknown ? WithCaseCount(bytes, -1) : bytes);
                const auto run = RunTool({"batch", input, "--scale", "dass21", "-q"});
                const std::string what = std::to_string(size.rows) + " rows" +
                                         (compressed ? " compressed" : "") +
                                         (unknown ? " without a row count" : "");
                EXPECT_EQ(run.code, 0) << what << ": " << run.err;
                const CsvTable table = ReadCsvTable(run.out);
                ASSERT_EQ(table.rows.size(), static_cast<std::size_t>(size.rows)) << what;
                for (int r = 0; r < size.rows; ++r) {
                    const std::vector<std::string>& row = table.rows[static_cast<std::size_t>(r)];
                    // Builds the text the way LongSavBytes does; the two must change together.
                    std::string text;
                    while (text.size() < size.textBytes) text += std::to_string(r + 1) + ' ';
                    // Trailing blanks are dropped from the expected text, since a fixed-width
                    // column cannot tell them from padding. In row 1, 15000 repeats of "1 " fill
                    // the 30000 bytes and end in a blank, so 29999 bytes are expected.
                    text.resize(size.textBytes);
                    while (!text.empty() && text.back() == ' ') text.pop_back();
                    ASSERT_EQ(row[0], std::to_string(r + 1)) << what;
                    ASSERT_EQ(row[1], std::to_string(r % 22)) << what;
                    for (int t = 0; t < size.texts; ++t) {
                        const std::string& cell = row[4 + static_cast<std::size_t>(t)];
                        ASSERT_EQ(cell.size(), text.size()) << what << ", row " << r + 1;
                        // The texts are compared inside ASSERT_TRUE, so a mismatch prints the
                        // row's number and not two texts of up to 30000 bytes.
                        ASSERT_TRUE(cell == text) << what << ", row " << r + 1;
                    }
                }
            }
        }
    }
}

// Damages intact files in one place each, by a wrong count, a cut or a changed byte, and expects
// the same outcome throughout: exit code 2, a message that opens with the input's path, and no
// output file.
TEST(StatFileRows, FilesThatHoldOtherRowsThanReadAreRefused) {
    ScratchFolder folder;
    const std::string plain = Fixture("pspp_study.sav");
    const std::string compressed = Fixture("pspp_study_compressed.sav");
    const std::string xpt = XptBytes(folder.file("source.xpt"), 12);
    const std::string dta = DtaBytes(folder.file("source.dta"));
    const std::string xpt8 = XptBytes(folder.file("source.xpt"), 12, 8);
    const std::string zsav = Fixture("haven_study.zsav");
    const std::string v8 = Fixture("haven_study_v8.dta");
    const std::string v10 = Fixture("haven_study_v10.dta");
    const std::string v12 = Fixture("haven_study_v12.dta");
    const std::string v13 = Fixture("haven_study_v13.dta");
    const std::string v15 = Fixture("haven_study_v15.dta");
    const std::string por = Fixture("readstat_study.por");
    struct Damaged {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    // The cuts fall inside the data. The .xpt holds 240 bytes of rows and padding, so taking off
    // 120 leaves seven rows of 16 bytes and half of the eighth. Taking 8 bytes from the
    // uncompressed .sav removes the last 8-byte piece of its last row.
    std::vector<Damaged> cases = {
        {"count-5.sav", WithCaseCount(plain, 5), "the header states 5 rows but the file holds 12 rows"},
        {"count-13.sav", WithCaseCount(plain, 13), ""},
        {"cut.sav", plain.substr(0, plain.size() - 8), ""},
        {"compressed-count-5.sav", WithCaseCount(compressed, 5),
         "the header states 5 rows but the file holds 12"},
        {"compressed-cut.sav", compressed.substr(0, compressed.size() - 9), ""},
        // Stata closes its data with a tag, by which the library notices these.
        {"count-5.dta", WithDtaRowCount(dta, 5, 8), ""},
        {"count-13.dta", WithDtaRowCount(dta, 13, 8), ""},
        {"cut-by-one.xpt", xpt.substr(0, xpt.size() - 1), "80-byte record"},
        {"cut-mid-data.xpt", xpt.substr(0, xpt.size() - 120), ""},
        // The library takes a damaged padding byte's blanks for one more row.
        {"padding-nul.xpt", WithPaddingByte(xpt, 12, 16, 0, '\0'), "blanks that pad its data"},
        {"last-padding-nul.xpt", WithPaddingByte(xpt, 12, 16, 47, '\0'), "blanks that pad its data"},
        {"v8-padding-nul.xpt", WithPaddingByte(xpt8, 12, 16, 0, '\0'), "blanks that pad its data"},
        {"count-6.zsav", WithCaseCount(zsav, 6), "the header states 6 rows but the file holds 10 rows"},
        {"count-11.zsav", WithCaseCount(zsav, 11), ""},
        {"cut.zsav", zsav.substr(0, zsav.size() - 24), ""},
        // Stata 8 to 12: one row too many reads the value labels as a row.
        {"v8-count-up.dta", WithOldDtaRowCount(v8, OldDtaRowCount(v8) + 1), "its value labels"},
        {"v10-count-up.dta", WithOldDtaRowCount(v10, OldDtaRowCount(v10) + 1), "its value labels"},
        {"v12-count-up.dta", WithOldDtaRowCount(v12, OldDtaRowCount(v12) + 1), "its value labels"},
        {"v8-count-down.dta", WithOldDtaRowCount(v8, OldDtaRowCount(v8) - 1), ""},
        {"v13-count-up.dta", WithDtaRowCount(v13, 11, 4), ""},
        {"v13-count-down.dta", WithDtaRowCount(v13, 9, 4), ""},
        {"v15-count-up.dta", WithDtaRowCount(v15, 11, 8), ""},
        {"v15-count-down.dta", WithDtaRowCount(v15, 9, 8), ""},
        {"early-end.por", WithEarlyEndMark(por), "end-of-data mark after 16 rows"},
        {"cut.por", por.substr(0, por.size() - 100), ""},
    };
    for (const bool wide : {true, false}) {
        for (const bool compressed : {false, true}) {
            // The same wide goes to SasBytes and to WithSasRowCount, so the new count lands in the
            // right field for each of the four layouts.
            const std::string sas = SasBytes(folder.file("source.sas7bdat"), 1234, wide, compressed);
            const std::string name =
                std::string(wide ? "64" : "32") + (compressed ? "-rle" : "") + ".sas7bdat";
            cases.push_back({"count-1000-" + name, WithSasRowCount(sas, wide, 1000),
                             "the header states 1000 rows but the file holds 1234 rows"});
            // One row more than the file holds is the smallest excess, and the one a reader could
            // most easily miss.
            cases.push_back({"count-1235-" + name, WithSasRowCount(sas, wide, 1235), ""});
        }
    }
    for (const Damaged& damaged : cases) {
        const std::string input = folder.file(damaged.name);
        WriteFileAtomically(input, damaged.bytes);
        // All cases share this output path. That works because a refused run leaves no file; one
        // left behind would also fail the check in the cases after it.
        const std::string output = folder.file("out.csv");
        // The .sav fixtures are DASS-21 studies and the others PANAS ones. A name in .zsav does
        // not end with ".sav", as a z stands where the dot would be, so it gets panas.
        const bool panas = !damaged.name.ends_with(".sav");
        const auto run = RunTool({"batch", input, "--scale", panas ? "panas" : "dass21", "-o", output});
        EXPECT_EQ(run.code, 2) << damaged.name << ": " << run.out;
        EXPECT_EQ(run.err.rfind("varnel-score: " + input + ": cannot read as ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(damaged.reason), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << damaged.name;
    }
}

}  // namespace
}  // namespace varnel
