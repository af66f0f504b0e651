// Every row of a statistical file, or a refusal: files whose header states
// another row count than they hold, or that are cut short, never give fewer
// rows with exit code 0. The .sav fixtures are PSPP's (data/pspp_study.sps).
#include <gtest/gtest.h>

#include <readstat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "CliTestSupport.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/CsvReader.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;

constexpr std::size_t PsppRows = 12;
constexpr std::size_t SavCaseCountOffset = 80;

std::string Fixture(const std::string& name) {
    return ReadWholeFile(std::string(VARNEL_CLI_TEST_DATA) + "/" + name);
}

std::string WithCaseCount(std::string sav, std::int32_t count) {
    std::memcpy(sav.data() + SavCaseCountOffset, &count, sizeof count);
    return sav;
}

ssize_t AppendToFile(const void* data, size_t length, void* context) {
    return static_cast<ssize_t>(std::fwrite(data, 1, length, static_cast<std::FILE*>(context)));
}

// A PANAS study of `rows` rows as SAS transport (version 5) bytes.
std::string XptBytes(const std::string& path, int rows) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    readstat_writer_t* writer = readstat_writer_init();
    readstat_set_data_writer(writer, AppendToFile);
    readstat_variable_t* positive = readstat_add_variable(writer, "POSITIVE", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* negative = readstat_add_variable(writer, "NEGATIVE", READSTAT_TYPE_DOUBLE, 0);
    readstat_begin_writing_xport(writer, file, rows);
    for (int r = 0; r < rows; ++r) {
        readstat_begin_row(writer);
        readstat_insert_double_value(writer, positive, 10 + r);
        readstat_insert_double_value(writer, negative, 20 + r);
        readstat_end_row(writer);
    }
    readstat_end_writing(writer);
    readstat_writer_free(writer);
    std::fclose(file);
    return ReadWholeFile(path);
}

// A PANAS study of 12 rows as Stata 14 bytes, written by the tool itself.
std::string DtaBytes(const std::string& path) {
    std::string csv = "positive,negative\n";
    for (int r = 0; r < 12; ++r) csv += std::to_string(10 + r) + "," + std::to_string(20 + r) + "\n";
    EXPECT_EQ(RunTool({"batch", "-", "--scale", "panas", "-o", path}, csv).code, 0);
    return ReadWholeFile(path);
}

// Stata 14 keeps its row count as 8 bytes after <N>.
std::string WithDtaRowCount(std::string dta, std::uint64_t count) {
    const std::size_t at = dta.find("<N>");
    if (at == std::string::npos) throw std::runtime_error("no <N> in the file");
    std::memcpy(dta.data() + at + 3, &count, sizeof count);
    return dta;
}

// Also where the header leaves the row count unknown (-1), which the
// library takes for no rows in an uncompressed file.
TEST(StatFileRows, WholeFilesGiveEveryRow) {
    ScratchFolder folder;
    for (const std::string name : {"pspp_study.sav", "pspp_study_compressed.sav"}) {
        for (const bool unknown : {false, true}) {
            const std::string input = folder.file(name);
            WriteFileAtomically(input, unknown ? WithCaseCount(Fixture(name), -1) : Fixture(name));
            const auto run = RunTool({"batch", input, "--scale", "dass21"});
            EXPECT_EQ(run.code, 0) << name << ": " << run.err;
            const CsvTable table = ReadCsvTable(run.out);
            ASSERT_EQ(table.rows.size(), PsppRows) << name << (unknown ? " without a row count" : "");
            EXPECT_EQ(table.rows.back()[0], "12");
        }
    }
    const std::string xpt = folder.file("study.xpt");
    XptBytes(xpt, 12);
    const auto run = RunTool({"batch", xpt, "--scale", "panas"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadCsvTable(run.out).rows.size(), 12u);
}

TEST(StatFileRows, FilesThatHoldOtherRowsThanReadAreRefused) {
    ScratchFolder folder;
    const std::string plain = Fixture("pspp_study.sav");
    const std::string compressed = Fixture("pspp_study_compressed.sav");
    const std::string xpt = XptBytes(folder.file("source.xpt"), 12);
    const std::string dta = DtaBytes(folder.file("source.dta"));
    struct Damaged {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    const std::vector<Damaged> cases = {
        {"count-5.sav", WithCaseCount(plain, 5), "the header states 5 rows but the file holds 12 rows"},
        {"count-13.sav", WithCaseCount(plain, 13), ""},
        {"cut.sav", plain.substr(0, plain.size() - 8), ""},
        {"compressed-count-5.sav", WithCaseCount(compressed, 5),
         "the header states 5 rows but the file holds 12"},
        {"compressed-cut.sav", compressed.substr(0, compressed.size() - 9), ""},
        // Stata closes its data with a tag, by which the library notices these.
        {"count-5.dta", WithDtaRowCount(dta, 5), ""},
        {"count-13.dta", WithDtaRowCount(dta, 13), ""},
        {"cut-by-one.xpt", xpt.substr(0, xpt.size() - 1), "80-byte record"},
        {"cut-mid-data.xpt", xpt.substr(0, xpt.size() - 120), ""},
    };
    for (const Damaged& damaged : cases) {
        const std::string input = folder.file(damaged.name);
        WriteFileAtomically(input, damaged.bytes);
        const std::string output = folder.file("out.csv");
        const bool panas = damaged.name.ends_with(".xpt") || damaged.name.ends_with(".dta");
        const auto run = RunTool({"batch", input, "--scale", panas ? "panas" : "dass21", "-o", output});
        EXPECT_EQ(run.code, 2) << damaged.name << ": " << run.out;
        EXPECT_EQ(run.err.rfind("varnel-score: " + input + ": cannot read as ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(damaged.reason), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(output)) << damaged.name;
    }
}

}  // namespace
}  // namespace varnel
