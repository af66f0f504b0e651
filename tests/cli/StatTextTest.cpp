// Text through statistical files: written as UTF-8 whatever the input held
// (UTF-8, Windows-1252, or the encoding --input-encoding names), Stata
// before 14 as Windows-1252, and what a format cannot hold refused with
// the file, the column and the row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CliTestSupport.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/StatEvents.hpp"
#include "cli/formats/StatReader.hpp"
#include "cli/formats/TextEncoding.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;

std::vector<std::string> TextColumn(const StatTable& table, const std::string& name) {
    std::vector<std::string> texts;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].name != name) continue;
        for (std::size_t r = 0; r < table.rowCount(); ++r) texts.emplace_back(table.value(r, c).text);
    }
    return texts;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

constexpr const char* Zurich = "Z\xC3\xBCrich \xE2\x82\xAC";

std::string PanasCsv(const std::string& city, const std::string& second = Zurich) {
    return "positive,negative,city\n30,20," + city + "\n31,21," + second + "\n";
}

TEST(StatFileText, EveryTextIsWrittenAsUtf8) {
    struct Case {
        std::string city;  // the first row's bytes
        std::vector<std::string> options;
        std::string expected;
        std::string second = Zurich;  // the second row's, UTF-8 unless an encoding is named
    };
    const std::string longText(1000, 'x');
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
            const StatTable table =
                ReadStatFile(output, extension == ".sav" ? DataFormat::Sav : DataFormat::Dta);
            EXPECT_EQ(TextColumn(table, "city"), (std::vector<std::string>{text.expected, text.second}))
                << extension;
        }
    }
}

// Stata 13 and older hold Windows-1252: written so, and read back as UTF-8.
TEST(StatFileText, OldStataVersionsHoldWindows1252) {
    const std::string csv = "depression,anxiety,stress,positive,negative,city\n1,2,3,30,20,M\xC3\xBCnchen\n";
    for (const std::string version : {"114", "117"}) {
        ScratchFolder folder;
        const std::string old = folder.file("old.dta");
        const auto run =
            RunTool({"batch", "-", "--scale", "panas", "-o", old, "--dta-version", version}, csv);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string bytes = ReadWholeFile(old);
        EXPECT_EQ(bytes.find("M\xC3\xBCnchen"), std::string::npos) << version;
        EXPECT_NE(bytes.find("M\xFCnchen"), std::string::npos) << version;
        EXPECT_EQ(bytes[0], version == "114" ? '\x72' : '<');
        StatTable table = ReadStatFile(old, DataFormat::Dta);
        EXPECT_FALSE(table.declaresEncoding);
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
    bytes.replace(DataLabelAt, 22, "<release>118</release>");
    WriteFile(old, bytes);
    EXPECT_EQ(DtaRelease(old), 114);
    const StatTable table = ReadStatFile(old, DataFormat::Dta);
    EXPECT_FALSE(table.declaresEncoding);
    EXPECT_EQ(TextColumn(table, "city"), std::vector<std::string>{"M\xC3\xBCnchen"});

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

TEST(StatFileText, WhatAFormatCannotHoldIsRefusedByColumnAndRow) {
    struct Refused {
        std::string city;
        std::string output;
        std::vector<std::string> options;
        std::string reason;
    };
    const std::vector<Refused> cases = {
        {std::string(40000, 'x'), "scored.sav", {}, "column \"city\": row 1 holds a text of 40000 bytes"},
        {std::string(3000, 'x'), "scored.dta", {}, "column \"city\": row 1 holds a text of 3000 bytes"},
        {std::string(300, 'x'), "scored.dta", {"--dta-version", "114"}, "and this format holds 244 at most"},
        {"\xC4\x85",
         "scored.dta",
         {"--dta-version", "117"},
         "(version 117, Windows-1252): column \"city\", row 1 holds a character that Windows-1252 cannot "
         "hold"},
    };
    for (const Refused& refused : cases) {
        ScratchFolder folder;
        const std::string output = folder.file(refused.output);
        std::vector<std::string> args = {"batch", "-", "--scale", "panas", "-o", output};
        args.insert(args.end(), refused.options.begin(), refused.options.end());
        const auto run = RunTool(args, PanasCsv(refused.city));
        EXPECT_EQ(run.code, 2) << refused.reason;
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
    EXPECT_EQ(unknown.err, "varnel-score: standard input: the encoding \"klingon\" is not known\n");
}

TEST(StatFileText, HelpNamesTheDefaultStataVersion) {
    const auto help = RunTool({"batch", "--help"});
    EXPECT_NE(help.out.find("118 (Stata 14 and later, the default)"), std::string::npos) << help.out;
    EXPECT_EQ(RunTool({"batch", "-", "--scale", "panas", "--dta-version", "115"}).code, 2);
}

}  // namespace
}  // namespace varnel
