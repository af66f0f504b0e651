// The real program: exit codes and which stream gets what.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "CliTestSupport.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/CsvReader.hpp"

namespace varnel {
namespace {

using testing::ScratchFolder;
using testing::ToolRun;

// Runs the program through the shell and collects its exit code and both streams from files in the
// folder. Those files are overwritten by the next call with the same folder, but the returned
// ToolRun keeps its own text. The arguments are pasted in as shell text, so a caller must quote
// paths itself.
ToolRun RunExecutable(const std::string& arguments, const ScratchFolder& folder) {
    const std::string out = folder.file("stdout.txt");
    const std::string err = folder.file("stderr.txt");
    // The C locale keeps system error texts in English whatever the machine is set to, and the
    // empty standard input keeps a run from waiting for a terminal.
    const std::string command = std::string("LC_ALL=C '") + VARNEL_SCORE_EXE + "' " + arguments + " >'" +
                                out + "' 2>'" + err + "' </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(out), ReadWholeFile(err)};
}

TEST(Executable, ReportGoesToStandardOutputAndMessagesToStandardError) {
    ScratchFolder folder;
    const ToolRun report = RunExecutable("report --scale hads --gender female --scores 7,9", folder);
    EXPECT_EQ(report.code, 0);
    // The GPD score is the sum of the two entered: 7 + 9 = 16.
    EXPECT_NE(report.out.find(" HADS GPD                          16 "), std::string::npos) << report.out;
    EXPECT_EQ(report.err, "");

    const ToolRun bad = RunExecutable("report --scale hads --scores 7,9", folder);
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "You must specify the individual's gender when scoring the HADS\n");
}

TEST(Executable, BatchAndTableExitCodes) {
    ScratchFolder folder;
    const std::string output = folder.file("scored.csv");
    const ToolRun batch = RunExecutable(std::string("batch '") + VARNEL_CLI_TEST_DATA +
                                            "/hads_study.csv' --scale hads --quiet -o '" + output + "'",
                                        folder);
    // Exit code 1 is neither success nor refusal: the output file is still written with all ten
    // rows, as checked below. A refused run gives 2.
    EXPECT_EQ(batch.code, 1);
    EXPECT_EQ(batch.out, "");
    EXPECT_EQ(batch.err, "");
    EXPECT_EQ(ReadCsvTable(ReadWholeFile(output)).rows.size(), 10u);

    // No terminal on standard error: no progress bar either.
    const ToolRun table = RunExecutable("table --scale dass --method midp", folder);
    EXPECT_EQ(table.code, 0);
    EXPECT_EQ(table.err, "");

    const ToolRun malformed = RunExecutable("batch '" + folder.file("stdout.txt") + "' --scale sad", folder);
    EXPECT_EQ(malformed.code, 2);
    EXPECT_EQ(malformed.out, "");
}

// -o /dev/stdout writes into the stream the shell opened, appending where
// it appends, rather than replacing what the link leads to.
TEST(Executable, OutputToStandardOutputByNameFollowsTheShellsRedirection) {
    ScratchFolder folder;
    const std::string log = folder.file("log.csv");
    WriteFileAtomically(log, "prior\n");
    // Built by hand rather than with RunExecutable, which would send standard output to its own
    // file with a truncating redirection. Here the shell must append to the log.
    const std::string command = std::string("'") + VARNEL_SCORE_EXE + "' batch '" + VARNEL_CLI_TEST_DATA +
                                "/hads_study.csv' --scale hads -o /dev/stdout >>'" + log + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    const std::string written = ReadWholeFile(log);
    EXPECT_EQ(written.rfind("prior\nid,Participant,", 0), 0u) << written;
    // Skips the six bytes of "prior" and its line break, so that the CSV header comes first in the
    // text parsed.
    EXPECT_EQ(ReadCsvTable(written.substr(6)).rows.size(), 10u);
}

// Standard output on a full disk: the run fails and says so.
TEST(Executable, UnwritableStandardOutputIsAFailure) {
    if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ScratchFolder folder;
    const std::string err = folder.file("stderr.txt");
    const std::vector<std::string> runs = {
        "--help", "report --scale sad --scores 1,2", "table --scale panas",
        std::string("batch '") + VARNEL_CLI_TEST_DATA + "/hads_study.csv' --scale hads"};
    for (const std::string& arguments : runs) {
        // The error file is truncated by each redirection, so the comparison below sees the
        // message of this run alone. The four runs cover short and long output, since a small text
        // may stay buffered and fail no earlier than the final flush.
        const std::string command =
            std::string("'") + VARNEL_SCORE_EXE + "' " + arguments + " >/dev/full 2>'" + err + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arguments;
        EXPECT_EQ(ReadWholeFile(err), "varnel-score: cannot write standard output\n") << arguments;
    }
}

TEST(Executable, VersionAndUsage) {
    ScratchFolder folder;
    const ToolRun version = RunExecutable("--version", folder);
    EXPECT_EQ(version.code, 0);
    // A search from the end limited to position 0 can match just at the start, which makes this a
    // prefix test that leaves the version number open.
    EXPECT_EQ(version.out.rfind("varnel-score ", 0), 0u);
    const ToolRun usage = RunExecutable("table", folder);
    EXPECT_EQ(usage.code, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_NE(usage.err.find("--scale or --norms is required"), std::string::npos) << usage.err;
}

}  // namespace
}  // namespace varnel
