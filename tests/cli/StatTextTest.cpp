// Text through statistical files: written as UTF-8 whatever the input held
// (UTF-8, Windows-1252, or the encoding --input-encoding names), Stata
// before 14 as Windows-1252, and what a format cannot hold refused with
// the file, the column and the row.
#include <gtest/gtest.h>

#include <readstat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "CliTestSupport.hpp"
#include "StatFixtureFile.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/StatEvents.hpp"
#include "cli/formats/StatReader.hpp"
#include "cli/formats/TextEncoding.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;
using testing::StatFixtureFile;

// Sends text through the tool and through ReadStat's writer and compares what comes back, byte for
// byte. Inputs are CSV strings from PanasCsv or Stata files from WriteStataText and
// WriteStrlStudy; the results are read with ReadStatFile and picked out by column name with
// TextColumn and Column. Where a table does not declare its encoding, a test calls TextToUtf8
// before it compares. Texts in a CSV are decoded one by one, those of an old Stata file all
// together, and the tests pin down both. Others cover widths, long texts and the refusals for what
// a format cannot hold.
std::vector<std::string> TextColumn(const StatTable& table, const std::string& name) {
    std::vector<std::string> texts;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].name != name) continue;
        for (std::size_t r = 0; r < table.rowCount(); ++r) texts.emplace_back(table.value(r, c).text);
    }
    return texts;
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// can be read right after. Binary mode keeps the bytes as given, and an existing file is replaced.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns a reference into the table, so the table must outlive it. A missing column throws,
// whereas TextColumn gives an empty list for one.
const StatColumn& Column(const StatTable& table, const std::string& name) {
    for (const StatColumn& column : table.columns) {
        if (column.name == name) return column;
    }
    throw std::runtime_error("no column " + name);
}

// A PANAS study as Stata `version` writes it, each text as the bytes given:
// a text column "name" (str16, shown %-9s) and a labelled "group".
struct OldStataText {
    // One text for each row: the length of this list is the number of rows WriteStataText writes.
    std::vector<std::string> names;
    std::string nameLabel;
    std::string groupLabel;  // the label of group 1
};

// Returns void because the ASSERT macros need that. A failed one leaves this function but not the
// test that called it.
void WriteStataText(const std::string& path, int version, const OldStataText& text) {
    StatFixtureFile fixture(path);
    ASSERT_TRUE(fixture.opened());
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    readstat_writer_set_file_format_version(writer, version);
    // The labels and variables are all declared before writing begins, as the header that
    // describes them goes out first.
    readstat_label_set_t* groups = readstat_add_label_set(writer, READSTAT_TYPE_INT32, "groups");
    readstat_label_int32_value(groups, 1, text.groupLabel.c_str());
    readstat_variable_t* positive = readstat_add_variable(writer, "positive", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* negative = readstat_add_variable(writer, "negative", READSTAT_TYPE_DOUBLE, 0);
    // The width counts bytes and not characters. The longest name the tests write here takes 16
    // bytes and fills the column.
    readstat_variable_t* name = readstat_add_variable(writer, "name", READSTAT_TYPE_STRING, 16);
    readstat_variable_set_label(name, text.nameLabel.c_str());
    readstat_variable_set_format(name, "%-9s");
    readstat_variable_t* group = readstat_add_variable(writer, "group", READSTAT_TYPE_INT32, 0);
    readstat_variable_set_label_set(group, groups);
    readstat_error_t error = readstat_begin_writing_dta(writer, file, static_cast<long>(text.names.size()));
    for (const std::string& each : text.names) {
        readstat_begin_row(writer);
        readstat_insert_double_value(writer, positive, 30);
        readstat_insert_double_value(writer, negative, 20);
        readstat_insert_string_value(writer, name, each.c_str());
        readstat_insert_int32_value(writer, group, 1);
        // After a failure no further row is ended and the error stays as it is, so the check at
        // the end reports the first one. The file is closed before that check, whatever the
        // outcome.
        if (error == READSTAT_OK) error = readstat_end_row(writer);
    }
    if (error == READSTAT_OK) error = readstat_end_writing(writer);
    fixture.close();
    ASSERT_EQ(error, READSTAT_OK);
}

// A PANAS study with a strL column "note" as Stata `version` writes it.
void WriteStrlStudy(const std::string& path, int version, const std::vector<std::string>& notes) {
    StatFixtureFile fixture(path);
    ASSERT_TRUE(fixture.opened());
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    readstat_writer_set_file_format_version(writer, version);
    readstat_variable_t* positive = readstat_add_variable(writer, "positive", READSTAT_TYPE_DOUBLE, 0);
    // The column stands between the two scores, so a row reads positive, note, negative;
    // StrlTextsAreKeptWhole searches the CSV output for that order.
    readstat_variable_t* note = readstat_add_variable(writer, "note", READSTAT_TYPE_STRING_REF, 0);
    readstat_variable_t* negative = readstat_add_variable(writer, "negative", READSTAT_TYPE_DOUBLE, 0);
    std::vector<readstat_string_ref_t*> refs;
    // The texts are registered before the rows are written, in the order of the notes, so refs[r]
    // belongs to row r.
    for (const std::string& text : notes) refs.push_back(readstat_add_string_ref(writer, text.c_str()));
    readstat_error_t error = readstat_begin_writing_dta(writer, file, static_cast<long>(notes.size()));
    for (std::size_t r = 0; r < notes.size(); ++r) {
        readstat_begin_row(writer);
        // Counts up from 30, which gives each row a number of its own to be found by: 30 for the
        // first note, 31 for the second.
        readstat_insert_double_value(writer, positive, 30 + static_cast<double>(r));
        readstat_insert_string_ref(writer, note, refs[r]);
        readstat_insert_double_value(writer, negative, 20);
        if (error == READSTAT_OK) error = readstat_end_row(writer);
    }
    if (error == READSTAT_OK) error = readstat_end_writing(writer);
    fixture.close();
    ASSERT_EQ(error, READSTAT_OK);
}

// The UTF-8 bytes of a name with a u-umlaut (2 bytes) and a euro sign (3 bytes). Windows-1252 has
// both characters, so the text can be written to old Stata files too.
constexpr const char* Zurich = "Z\xC3\xBCrich \xE2\x82\xAC";

// The texts are put in without quotes, so they must hold no comma, quote or line break. Unless the
// caller gives a second text, row 2 is valid UTF-8 beside whatever bytes row 1 holds.
std::string PanasCsv(const std::string& city, const std::string& second = Zurich) {
    return "positive,negative,city\n30,20," + city + "\n31,21," + second + "\n";
}

// Each text of a CSV is decoded by itself: in the first case row 1 is Windows-1252 and row 2 is
// UTF-8, and both must come out right from the same file. An encoding named with --input-encoding
// applies to both rows, so that case has plain ASCII in row 2.
TEST(StatFileText, EveryTextIsWrittenAsUtf8) {
    struct Case {
        std::string city;  // the first row's bytes
        std::vector<std::string> options;
        std::string expected;
        std::string second = Zurich;  // the second row's, UTF-8 unless an encoding is named
    };
    const std::string longText(1000, 'x');
    // In the latin2 case the byte B9 is an s with caron, but a superscript one in Windows-1252, so
    // the result shows whether the option was followed.
    const std::vector<Case> cases = {
        {"M\xFCnchen", {}, "M\xC3\xBCnchen"},                            // Windows-1252 among UTF-8
        {"\x93quoted\x94", {}, "\xE2\x80\x9Cquoted\xE2\x80\x9D"},        // its own characters
        {"\xB9", {"--input-encoding", "latin2"}, "\xC5\xA1", "Zurich"},  // named: ISO 8859-2's s-caron
        {longText, {}, longText},                                        // SPSS's very long string
    };
    for (const Case& text : cases) {
        for (const std::string extension : {".sav", ".dta"}) {
            ScratchFolder folder;
            const std::string output = folder.file("scored" + extension);
            std::vector<std::string> args = {"batch", "-", "--scale", "panas", "-o", output};
            args.insert(args.end(), text.options.begin(), text.options.end());
            const auto run = RunTool(args, PanasCsv(text.city, text.second));
            ASSERT_EQ(run.code, 0) << extension << ": " << run.err;
            // TextToUtf8 is not called here, so the table must hold UTF-8 as soon as it is read.
            const StatTable table =
                ReadStatFile(output, extension == ".sav" ? DataFormat::Sav : DataFormat::Dta);
            EXPECT_EQ(TextColumn(table, "city"), (std::vector<std::string>{text.expected, text.second}))
                << extension;
        }
    }
}

// Stata 13 and older hold Windows-1252: written so, and read back as UTF-8.
TEST(StatFileText, OldStataVersionsHoldWindows1252) {
    // The city is given as UTF-8, C3 BC for the u-umlaut, and has to be stored as the single byte
    // FC.
    const std::string csv = "depression,anxiety,stress,positive,negative,city\n1,2,3,30,20,M\xC3\xBCnchen\n";
    for (const std::string version : {"114", "117"}) {
        ScratchFolder folder;
        const std::string old = folder.file("old.dta");
        const auto run =
            RunTool({"batch", "-", "--scale", "panas", "-o", old, "--dta-version", version}, csv);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string bytes = ReadWholeFile(old);
        // The raw bytes are searched as well, because a file wrongly written as UTF-8 could still
        // read back correctly, as UTF-8 is accepted in old files too.
        EXPECT_EQ(bytes.find("M\xC3\xBCnchen"), std::string::npos) << version;
        EXPECT_NE(bytes.find("M\xFCnchen"), std::string::npos) << version;
        // Up to release 115 the first byte is the release number itself, and hexadecimal 72 is
        // 114. Release 117 starts with a tag instead.
        EXPECT_EQ(bytes[0], version == "114" ? '\x72' : '<');
        StatTable table = ReadStatFile(old, DataFormat::Dta);
        EXPECT_FALSE(table.declaresEncoding);
        // No encoding is named, so the fallback has to find Windows-1252: the lone byte FC is not
        // valid UTF-8.
        TextToUtf8(table, std::nullopt);
        EXPECT_EQ(TextColumn(table, "city"), std::vector<std::string>{"M\xC3\xBCnchen"});
    }
}

// A data label is any text; only the header's own layout names the
// release, which sets how long each of the file's strings may be.
TEST(StatFileText, AReleaseNamedInTheDataLabelIsNotTheFilesRelease) {
    const std::string csv = "positive,negative,city\n30,20,M\xC3\xBCnchen\n";
    ScratchFolder folder;
    const std::string old = folder.file("old.dta");
    ASSERT_EQ(RunTool({"batch", "-", "--scale", "panas", "-o", old, "--dta-version", "114"}, csv).code, 0);
    std::string bytes = ReadWholeFile(old);
    constexpr std::size_t DataLabelAt = 10;  // after release, byte order, type, columns and rows
    // The label text is 9 + 3 + 10 = 22 bytes long and replaces 22 bytes, so everything behind it
    // stays at its offset.
    bytes.replace(DataLabelAt, 22, "<release>118</release>");
    WriteFile(old, bytes);
    // The first byte still says 114, and that must win over the 118 in the label.
    EXPECT_EQ(DtaRelease(old), 114);
    StatTable table = ReadStatFile(old, DataFormat::Dta);
    EXPECT_FALSE(table.declaresEncoding);
    TextToUtf8(table, std::nullopt);
    EXPECT_EQ(TextColumn(table, "city"), std::vector<std::string>{"M\xC3\xBCnchen"});

    // Pairs the start of a file with the release to be found, where 0 stands for none. The tag
    // counts when it is complete and directly inside the header element. A leading byte counts for
    // 71 (113) and 73 (115) but not for 74 (116), and the tag behind such a byte changes nothing.
    const std::vector<std::pair<std::string, int>> heads = {
        {"<stata_dta><header><release>118</release>", 118},
        {"<stata_dta><header><release>117</release>", 117},
        {"<stata_dta><header><release>11", 0},
        {"<stata_dta><release>118</release>", 0},
        {"\x71\x02\x01", 113},
        {"\x73<release>118</release>", 115},
        {"\x74<release>118</release>", 0},
        {"\x30<release>118</release>", 0},
        {"", 0},
    };
    for (const auto& [head, release] : heads) {
        WriteFile(old, head);
        EXPECT_EQ(DtaRelease(old), release) << head;
    }
}

// Each case has one text that is too long for its format or has a character the format lacks. The
// refusal must name the output file, the column and the row, and leave nothing behind.
TEST(StatFileText, WhatAFormatCannotHoldIsRefusedByColumnAndRow) {
    struct Refused {
        std::string city;
        std::string output;
        std::vector<std::string> options;
        std::string reason;
    };
    // The 300 bytes exceed the 244 of the old Stata format. The bytes C4 85 are an a with ogonek,
    // which Windows-1252 does not have.
    const std::vector<Refused> cases = {
        {std::string(40000, 'x'), "scored.sav", {}, "column \"city\": row 1 holds a text of 40000 bytes"},
        {std::string(300, 'x'), "scored.dta", {"--dta-version", "114"}, "and this format holds 244 at most"},
        {"\xC4\x85",
         "scored.dta",
         {"--dta-version", "117"},
         "(version 117, Windows-1252): column \"city\", row 1 holds a character that Windows-1252 cannot "
         "hold"},
    };
    for (const Refused& refused : cases) {
        // The folder is new for each case and the input comes from standard input, so an empty
        // folder at the end shows that neither the output nor a temporary file was left there.
        ScratchFolder folder;
        const std::string output = folder.file(refused.output);
        std::vector<std::string> args = {"batch", "-", "--scale", "panas", "-o", output};
        args.insert(args.end(), refused.options.begin(), refused.options.end());
        const auto run = RunTool(args, PanasCsv(refused.city));
        EXPECT_EQ(run.code, 2) << refused.reason;
        // The cases mix two formats, so either opening will do; rfind from position 0 matches at
        // the start of the message and nowhere else.
        EXPECT_EQ(run.err.rfind("varnel-score: " + output + ": cannot write as Stata .dta file", 0) == 0 ||
                      run.err.rfind("varnel-score: " + output + ": cannot write as SPSS .sav file", 0) == 0,
                  true)
            << run.err;
        EXPECT_NE(run.err.find(refused.reason), std::string::npos) << run.err;
        EXPECT_TRUE(folder.names().empty());
    }
    const auto unknown = RunTool(
        {"batch", "-", "--scale", "panas", "-o", "x.sav", "--input-encoding", "klingon"}, PanasCsv("x"));
    EXPECT_EQ(unknown.code, 2);
    // The whole message is compared, line end included. It names the input, since the encoding
    // concerns how that is read.
    EXPECT_EQ(unknown.err, "varnel-score: standard input: the encoding \"klingon\" is not known\n");
}

// Stata 13 and older name no encoding: the file's text is decoded at once,
// by the encoding named, else as UTF-8 where all of it is, else as
// Windows-1252; variable and value labels with it. A width that still
// holds the text stays.
TEST(StatFileText, OldStataTextIsDecodedOncePerFile) {
    struct Case {
        int version;
        OldStataText bytes;
        std::vector<std::string> options;
        OldStataText expected;
    };
    // The expected texts for four of the cases: whether the input holds UTF-8, or Latin-1 or
    // Windows-1252 bytes, the output must be the same.
    const OldStataText zoe = {{"Zo\xC3\xAB M\xC3\xBCller", "abc"}, "Jm\xC3\xA9no", "Zo\xC3\xAB"};
    // In the windows-1250 case the byte F8 is what tells: it is an r with caron there and an o
    // with stroke in Windows-1252, while 8A, 9A, E1 and E9 mean the same in both. In the last case
    // the lone FC makes the valid pair C3 A9 be read as two characters, which take the four bytes
    // C3 83 C2 A9 as UTF-8.
    const std::vector<Case> cases = {
        {117, {{"Zo\xEB M\xFCller", "abc"}, "Jm\xE9no", "Zo\xEB"}, {"--input-encoding", "latin1"}, zoe},
        {114, {{"Zo\xEB M\xFCller", "abc"}, "Jm\xE9no", "Zo\xEB"}, {}, zoe},
        {117, zoe, {}, zoe},  // haven's UTF-8 in a Stata 13 file
        {114, zoe, {}, zoe},
        {117,
         {{"Petr Dvo\xF8\xE1k", "\x8A\x9A"}, "Jm\xE9no", "\x8Akoda"},
         {"--input-encoding", "windows-1250"},
         {{"Petr Dvo\xC5\x99\xC3\xA1k", "\xC5\xA0\xC5\xA1"}, "Jm\xC3\xA9no", "\xC5\xA0koda"}},
        // One text that is not UTF-8 makes the whole file Windows-1252.
        {117,
         {{"M\xFCnchen", "\xC3\xA9t\xC3\xA9"}, "Jm\xC3\xA9no", "Zo\xC3\xAB"},
         {},
         {{"M\xC3\xBCnchen", "\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9"},
          "Jm\xC3\x83\xC2\xA9no",
          "Zo\xC3\x83\xC2\xAB"}},
    };
    for (const Case& text : cases) {
        const std::string context = std::to_string(text.version) + " " + text.bytes.names[0];
        ScratchFolder folder;
        const std::string input = folder.file("old.dta");
        WriteStataText(input, text.version, text.bytes);
        const std::string output = folder.file("scored.dta");
        // No --dta-version is given, so the output has the default release, 118, which holds
        // UTF-8.
        std::vector<std::string> args = {"batch", input, "--scale", "panas", "-q", "-o", output};
        args.insert(args.end(), text.options.begin(), text.options.end());
        const auto run = RunTool(args);
        ASSERT_EQ(run.code, 0) << context << ": " << run.err;
        const StatTable table = ReadStatFile(output, DataFormat::Dta);
        EXPECT_EQ(TextColumn(table, "name"), text.expected.names) << context;
        const StatColumn& name = Column(table, "name");
        EXPECT_EQ(name.label, text.expected.nameLabel) << context;
        // The longest expected name takes 13 bytes as UTF-8, so 16 is still enough and the column
        // must not be widened, though some of the texts have grown.
        EXPECT_EQ(name.storageWidth, 16u) << context;
        EXPECT_EQ(name.format, "%-9s") << context;
        // These two checks must be ASSERTs, because the lines after them index the first element.
        ASSERT_EQ(table.labelSets.size(), 1u) << context;
        ASSERT_EQ(table.labelSets[0].numberLabels.size(), 1u) << context;
        EXPECT_EQ(table.labelSets[0].numberLabels[0].second, text.expected.groupLabel) << context;
    }
}

// A text too wide for a str# column grows its width; one that needs more
// bytes than before (Latin-1 as UTF-8) too.
TEST(StatFileText, AWidthGrowsOnlyForTheTextThatNeedsIt) {
    ScratchFolder folder;
    const std::string input = folder.file("old.dta");
    // The first name takes 16 bytes as Windows-1252 and fills the column. As UTF-8 the last
    // character needs two bytes, which makes 17.
    WriteStataText(input, 117, {{std::string(15, 'x') + "\xFC", "abc"}, "", "one"});
    const std::string output = folder.file("scored.dta");
    ASSERT_EQ(RunTool({"batch", input, "--scale", "panas", "-q", "-o", output}).code, 0);
    const StatTable table = ReadStatFile(output, DataFormat::Dta);
    EXPECT_EQ(Column(table, "name").storageWidth, 17u);
    const std::string old = folder.file("scored117.dta");
    ASSERT_EQ(RunTool({"batch", input, "--scale", "panas", "-q", "-o", old, "--dta-version", "117"}).code, 0);
    // Release 117 is written as Windows-1252, so the same text fits 16 bytes again. The table is a
    // temporary here; that works because the width is compared before the statement ends.
    EXPECT_EQ(Column(ReadStatFile(old, DataFormat::Dta), "name").storageWidth, 16u);
}

// Stata 13 and later keep long texts apart from the rows (strL): every
// release reads them whole, and they go on whole, to .dta as strL.
TEST(StatFileText, StrlTextsAreKeptWhole) {
    // This is 3000 + 4 = 3004 bytes, more than the 2045 a str# column can hold. The end mark shows
    // that the tail was not cut off.
    const std::string longText = std::string(3000, 'x') + " end";
    const std::vector<std::string> notes = {"short", longText, ""};
    for (const int version : {117, 118, 119}) {
        ScratchFolder folder;
        const std::string input = folder.file("strl.dta");
        WriteStrlStudy(input, version, notes);
        const std::string context = std::to_string(version);
        const auto csv = RunTool({"batch", input, "--scale", "panas", "-q"});
        ASSERT_EQ(csv.code, 0) << context << ": " << csv.err;
        EXPECT_NE(csv.out.find("30,short,20,"), std::string::npos) << context << ": " << csv.out;
        // Looks for the long text together with the numbers on both sides of it, so a cut or a
        // text in the wrong row would fail.
        EXPECT_NE(csv.out.find("31," + longText + ",20,"), std::string::npos) << context;
        EXPECT_NE(csv.out.find("32,,20,"), std::string::npos) << context;
        for (const std::string output : {"scored.sav", "scored.dta"}) {
            const std::string path = folder.file(output);
            const auto run = RunTool({"batch", input, "--scale", "panas", "-q", "-o", path});
            ASSERT_EQ(run.code, 0) << context << " " << output << ": " << run.err;
            const bool dta = output == "scored.dta";
            const StatTable table = ReadStatFile(path, dta ? DataFormat::Dta : DataFormat::Sav);
            EXPECT_EQ(TextColumn(table, "note"), notes) << context << " " << output;
            // The type is checked apart from the text: a .dta keeps the column as strL, while in a
            // .sav it becomes an ordinary string column.
            EXPECT_EQ(Column(table, "note").type, dta ? READSTAT_TYPE_STRING_REF : READSTAT_TYPE_STRING)
                << context << " " << output;
        }
        // Release 114 has no strL, so the column would have to fit 244 bytes. The first note does,
        // and the refusal names row 2 as the first that does not.
        const auto old = RunTool(
            {"batch", input, "--scale", "panas", "-q", "-o", folder.file("old.dta"), "--dta-version", "114"});
        EXPECT_EQ(old.code, 2);
        EXPECT_NE(old.err.find("column \"note\": row 2 holds a text of 3004 bytes, and this format holds "
                               "244 at most"),
                  std::string::npos)
            << old.err;
    }
    // A text longer than a str# holds, from any file, becomes a strL.
    ScratchFolder folder;
    const std::string output = folder.file("scored.dta");
    // Here the long text comes from a CSV, which declares no column type. One such text turns the
    // whole column into strL, so the short text in row 2 has to come back from it as well.
    ASSERT_EQ(RunTool({"batch", "-", "--scale", "panas", "-q", "-o", output}, PanasCsv(longText)).code, 0);
    const StatTable table = ReadStatFile(output, DataFormat::Dta);
    EXPECT_EQ(Column(table, "city").type, READSTAT_TYPE_STRING_REF);
    EXPECT_EQ(TextColumn(table, "city"), (std::vector<std::string>{longText, Zurich}));
}

// Checks the default in the help text, and that 115 is refused as a version to write, although
// DtaRelease recognises it in a file that is read.
TEST(StatFileText, HelpNamesTheDefaultStataVersion) {
    const auto help = RunTool({"batch", "--help"});
    EXPECT_NE(help.out.find("118 (Stata 14 and later, the default)"), std::string::npos) << help.out;
    EXPECT_EQ(RunTool({"batch", "-", "--scale", "panas", "--dta-version", "115"}).code, 2);
}

}  // namespace
}  // namespace varnel
