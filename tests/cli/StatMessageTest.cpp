// What a batch with a statistical file says when it refuses: one line that
// names the file, exit code 2, no output, and no byte of the file that could
// steer the terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <readstat.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "CliTestSupport.hpp"
#include "StatFixtureFile.hpp"
#include "cli/batch/StatWriter.hpp"
#include "cli/files/FileError.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/CsvReader.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;
using testing::StatFixtureFile;

// A PANAS study as Stata 118 bytes.
std::string DtaBytes(const std::string& path) {
    StatFixtureFile fixture(path);
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    readstat_variable_t* positive = readstat_add_variable(writer, "positive", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* negative = readstat_add_variable(writer, "negative", READSTAT_TYPE_DOUBLE, 0);
    readstat_begin_writing_dta(writer, file, 1);
    readstat_begin_row(writer);
    readstat_insert_double_value(writer, positive, 31);
    readstat_insert_double_value(writer, negative, 14);
    readstat_end_row(writer);
    readstat_end_writing(writer);
    fixture.close();
    return ReadWholeFile(path);
}

// What one refusal's message must hold, and the case it belongs to.
struct Message {
    std::string start;
    std::string reason;
    std::string context;
};

void ExpectOneRefusal(const testing::ToolRun& run, const Message& message) {
    const auto& [start, reason, context] = message;
    EXPECT_EQ(run.code, 2) << context << ": " << run.err;
    EXPECT_EQ(run.err.rfind(start, 0), 0u) << context << ": " << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << context << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << context << ": " << run.err;
}

TEST(StatFileMessages, AFilesBytesReachTheTerminalEscaped) {
    ScratchFolder folder;
    std::string dta = DtaBytes(folder.file("source.dta"));
    const std::size_t timestamp = dta.find("<timestamp>");
    ASSERT_NE(timestamp, std::string::npos);
    dta.replace(timestamp + 12, 5, "\x1B[31m");
    // Cut short, so that the library's complaint about the timestamp is shown.
    const std::string input = folder.file("coloured.dta");
    WriteFileAtomically(input, dta.substr(0, timestamp + 200));
    const auto run = RunTool({"batch", input, "--scale", "panas"});
    EXPECT_EQ(run.code, 2) << run.err;
    EXPECT_NE(run.err.find("\\x1B[31m"), std::string::npos) << run.err;
    // The name a user gives is shown the same way.
    const std::string odd = folder.file("odd\x1B]0;title\x07.sav");
    const auto named = RunTool({"batch", odd, "--scale", "panas"});
    ExpectOneRefusal(named, {"varnel-score: cannot read ", "odd\\x1B]0;title\\x07.sav", "odd name"});
    for (const auto& err : {run.err, named.err}) {
        EXPECT_TRUE(std::none_of(err.begin(), err.end() - 1, [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        })) << err;
    }
}

TEST(StatFileMessages, RefusedInputsAndOutputsAreOneLineNamingTheFile) {
    struct Refused {
        std::string input;  // CSV on standard input
        std::string output;
        std::string start;  // of the message, after "varnel-score: "; OUT stands for the output's path
        std::string reason;
    };
    const std::string scored =
        RunTool({"batch", "-", "--scale", "sad"}, "id,anxiety,depression\n1,2,3\n").out;
    const std::vector<Refused> cases = {
        // pandas writes its index column with an empty name.
        {",anxiety,depression\n0,2,3\n", "scored.sav",
         "OUT: cannot write as SPSS .sav file: ", "column 1 has no name"},
        {"id,,anxiety,depression\n7,,2,3\n", "scored.dta",
         "OUT: cannot write as Stata .dta file: ", "column 2 has no name"},
        {scored, "again.csv", "standard input: ", "already has a column named \"depression_raw\""},
        {scored, "", "standard input: ", "was it scored before?"},
        {"id,anxiety,depression\n1,2,3\n", "scored.xlsx",
         "cannot write OUT: ", "writes .csv, .sav or .dta files"},
    };
    for (const Refused& refused : cases) {
        ScratchFolder folder;
        std::vector<std::string> args = {"batch", "-", "--scale", "sad"};
        const std::string output = refused.output.empty() ? "" : folder.file(refused.output);
        if (!output.empty()) args.insert(args.end(), {"-o", output});
        const auto run = RunTool(args, refused.input);
        std::string start = refused.start;
        if (const std::size_t at = start.find("OUT"); at != std::string::npos) start.replace(at, 3, output);
        ExpectOneRefusal(run,
                         {"varnel-score: " + start, refused.reason, refused.input + " to " + refused.output});
        EXPECT_TRUE(folder.names().empty()) << refused.output;
        EXPECT_EQ(run.out, "");
    }
}

// A disk that fills up fails every write after the first; the first says why.
TEST(StatFileMessages, TheFirstWriteErrorIsTheOneReported) {
    StatTable table;
    StatColumn id;
    id.name = "id";
    table.columns = {id};
    table.setValue(1999, 0, {});
    const std::vector<ScoredRow> rows(table.rowCount());
    const BatchRequest request{BuiltInScale(ScaleKind::Sad), IntervalMethod::Bayesian, 95, ""};
    for (const DataFormat format : {DataFormat::Sav, DataFormat::Dta}) {
        int writes = 0;
        const auto failing = [&writes](std::string_view) {
            throw FileError(++writes == 1 ? "No space left on device" : "Bad file descriptor");
        };
        try {
            WriteStatFile(format, table, DataFormat::Csv, rows, request, failing);
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_STREQ(error.what(), "No space left on device");
        }
    }
}

// A PANAS study of many rows, so that reading it takes a while.
void WriteLongSav(const std::string& path, int rows) {
    StatFixtureFile fixture(path);
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    readstat_variable_t* positive = readstat_add_variable(writer, "positive", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* negative = readstat_add_variable(writer, "negative", READSTAT_TYPE_DOUBLE, 0);
    readstat_begin_writing_sav(writer, file, rows);
    for (int r = 0; r < rows; ++r) {
        readstat_begin_row(writer);
        readstat_insert_double_value(writer, positive, 10 + r % 41);
        readstat_insert_double_value(writer, negative, 10 + r % 37);
        readstat_end_row(writer);
    }
    readstat_end_writing(writer);
    fixture.close();
}

// The first child process of pid, once it has one; 0 when none shows up.
pid_t FirstChild(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    for (int tries = 0; tries < 5000; ++tries) {
        std::ifstream children(path);
        pid_t child = 0;
        if (children >> child) return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

// ReadStat runs in a process of its own: its crash or endless loop (ended by
// the CPU time limit's SIGXCPU) is the file's refusal, not the tool's end.
TEST(StatFileMessages, ACrashOrHangOfTheReadingLibraryIsTheFilesRefusal) {
    if (!std::filesystem::exists("/proc/self/task/" + std::to_string(::getpid()) + "/children")) {
        GTEST_SKIP() << "the kernel does not list a process's children in /proc";
    }
    ScratchFolder folder;
    const std::string input = folder.file("long.sav");
    WriteLongSav(input, 600000);
    // SIGABRT, a crash that a sanitizer build leaves alone (it reports SIGSEGV itself).
    for (const int signal : {SIGABRT, SIGXCPU}) {
        const std::string output = folder.file("scored.csv");
        const std::string err = folder.file("err.txt");
        const pid_t tool = ::fork();
        if (tool == 0) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            ::dup2(errFd, STDERR_FILENO);
            ::execl(VARNEL_SCORE_EXE, "varnel-score", "batch", input.c_str(), "--scale", "panas", "-o",
                    output.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const pid_t reader = FirstChild(tool);
        ASSERT_NE(reader, 0);
        ::kill(reader, signal);
        int status = 0;
        ::waitpid(tool, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << signal;
        EXPECT_EQ(WEXITSTATUS(status), 2) << signal;
        const std::string message = ReadWholeFile(err);
        EXPECT_EQ(
            message.rfind(
                "varnel-score: " + input + ": cannot read as SPSS .sav file: the library reading it ", 0),
            0u)
            << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

// A number beyond what the output holds (an infinity in an SPSS file, which
// Stata cannot hold) is refused by its column and row.
TEST(StatFileMessages, ANumberTheOutputCannotHoldNamesItsColumnAndRow) {
    ScratchFolder folder;
    const std::string input = folder.file("infinite.sav");
    StatFixtureFile fixture(input);
    ASSERT_TRUE(fixture.opened());
    std::FILE* file = fixture.file();
    readstat_writer_t* writer = fixture.writer();
    readstat_variable_t* positive = readstat_add_variable(writer, "positive", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_t* negative = readstat_add_variable(writer, "negative", READSTAT_TYPE_DOUBLE, 0);
    readstat_error_t error = readstat_begin_writing_sav(writer, file, 2);
    for (const double value : {31.0, HUGE_VAL}) {
        readstat_begin_row(writer);
        readstat_insert_double_value(writer, positive, 30);
        readstat_insert_double_value(writer, negative, value);
        if (error == READSTAT_OK) error = readstat_end_row(writer);
    }
    if (error == READSTAT_OK) error = readstat_end_writing(writer);
    fixture.close();
    ASSERT_EQ(error, READSTAT_OK);
    const std::string output = folder.file("scored.dta");
    const auto run = RunTool({"batch", input, "--scale", "panas", "-q", "-o", output});
    ExpectOneRefusal(run, {"varnel-score: " + output + ": cannot write as Stata .dta file: ",
                           "column \"negative\": row 2 holds inf, a number outside the range this format "
                           "holds",
                           "infinity"});
    EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace varnel
