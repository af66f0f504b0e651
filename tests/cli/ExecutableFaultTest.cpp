// The real program under faults: signals, memory limits, file permissions.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "CliTestSupport.hpp"
#include "cli/files/WholeFiles.hpp"
#include "cli/formats/CsvReader.hpp"

namespace varnel {
namespace {

using testing::ScratchFolder;
using testing::ToolRun;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif

constexpr rlim_t MiB = rlim_t{1} << 20;

struct Launch {
    std::vector<std::string> args;
    std::string input = "/dev/null";  // standard input
    rlim_t addressSpace = 0;          // 0: no limit
    uid_t user = 0;                   // 0: as the test runs
    rlim_t fileSize = 0;              // largest file it may write; 0: no limit
};

// Starts the program with its output in the folder; only async-signal-safe
// calls between fork and exec.
pid_t Start(const Launch& launch, const ScratchFolder& folder, int inputFd = -1) {
    const std::string out = folder.file("stdout.txt");
    const std::string err = folder.file("stderr.txt");
    std::vector<const char*> argv{VARNEL_SCORE_EXE};
    for (const std::string& arg : launch.args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const int in = inputFd >= 0 ? inputFd : ::open(launch.input.c_str(), O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, STDIN_FILENO);
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        // A test run in the background inherits ignored SIGINT; a user's does not.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGPIPE, SIG_DFL);  // the test ignores it
        const rlimit noCore{0, 0};   // SIGQUIT must not leave a core file behind
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (launch.fileSize > 0) {
            const rlimit limit{launch.fileSize, launch.fileSize};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (launch.addressSpace > 0) {
            const rlimit limit{launch.addressSpace, launch.addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (launch.user != 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(launch.user) != 0 || ::setuid(launch.user) != 0)) {
            ::_exit(126);
        }
        ::execv(VARNEL_SCORE_EXE, const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ::close(outFd);
    ::close(errFd);
    if (inputFd < 0) ::close(in);
    return pid;
}

ToolRun Finish(pid_t pid, const ScratchFolder& folder) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status),
            ReadWholeFile(folder.file("stdout.txt")), ReadWholeFile(folder.file("stderr.txt"))};
}

ToolRun RunToEnd(const Launch& launch, const ScratchFolder& folder) {
    return Finish(Start(launch, folder), folder);
}

// A memory limit that a whole-file read of 40 MiB cannot live with, while
// a streaming read never comes near it.
TEST(ExecutableFaults, BlankLinesUnderAMemoryLimitAreReadToTheEnd) {
    if (AddressSanitizer) GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
    ScratchFolder folder;
    const std::string input = folder.file("study.csv");
    WriteFileAtomically(input, "anxiety,depression\n1,2\n3,4\n" + std::string(40 * MiB, '\n') + "5,6\n7,8\n");
    const std::string output = folder.file("scored.csv");
    const ToolRun run =
        RunToEnd({{"batch", input, "--scale", "sad", "-o", output}, "/dev/null", 80 * MiB}, folder);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(ReadCsvTable(ReadWholeFile(output)).rows.size(), 4u);
}

TEST(ExecutableFaults, EndlessInputEndsAtTheFirstRowPastTheLimit) {
    if (AddressSanitizer) GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
    ScratchFolder folder;
    const ToolRun run = RunToEnd({{"batch", "/dev/zero", "--scale", "sad"}, "/dev/null", 80 * MiB}, folder);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "varnel-score: /dev/zero: line 1: a row longer than 1 MiB\n");
}

// Root may write anything: the program then runs as an ordinary user.
TEST(ExecutableFaults, AFileTheUserMayNotWriteIsRefused) {
    ScratchFolder folder;
    std::filesystem::permissions(folder.file(""), std::filesystem::perms::all);
    const std::string input = folder.file("study.csv");
    WriteFileAtomically(input, "anxiety,depression\n1,2\n");
    const std::string output = folder.file("kept.csv");
    WriteFileAtomically(output, "kept\n");
    std::filesystem::permissions(output, std::filesystem::perms(0444));
    const uid_t nobody = ::geteuid() == 0 ? 65534 : 0;
    const ToolRun run =
        RunToEnd({{"batch", input, "--scale", "sad", "-o", output}, "/dev/null", 0, nobody}, folder);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "varnel-score: cannot write " + output + ": Permission denied\n");
    EXPECT_EQ(ReadWholeFile(output), "kept\n");
}

bool HasTemporaryFile(const ScratchFolder& folder) {
    for (const std::string& name : folder.names()) {
        if (name.starts_with(".scored.csv.")) return true;
    }
    return false;
}

TEST(ExecutableFaults, ASignalDuringTheOutputLeavesNoTemporaryFile) {
    ::signal(SIGPIPE, SIG_IGN);  // a program that died early must fail the test, not end it
    for (const int signal :
         {SIGINT, SIGTERM, SIGQUIT, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGALRM, SIGUSR1, SIGUSR2}) {
        ScratchFolder folder;
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t pid =
            Start({{"batch", "-", "--scale", "sad", "-o", folder.file("scored.csv")}}, folder, pipeFds[0]);
        ::close(pipeFds[0]);
        // More than a block, so that rows are scored while the input is still open.
        std::string rows = "anxiety,depression\n";
        while (rows.size() < (std::size_t{1} << 20)) rows += "1,2\n3,4\n";
        ASSERT_EQ(::write(pipeFds[1], rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!HasTemporaryFile(folder) && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(HasTemporaryFile(folder)) << "no output under way";
        ::kill(pid, signal);
        ::close(pipeFds[1]);  // should the signal be lost, the run ends rather than hangs
        const ToolRun run = Finish(pid, folder);
        EXPECT_EQ(run.code, -signal);
        EXPECT_FALSE(HasTemporaryFile(folder)) << strsignal(signal);
        EXPECT_FALSE(std::filesystem::exists(folder.file("scored.csv")));
    }
}

// A file-size limit is a failed write like a full disk: a message, no
// temporary file, no output.
TEST(ExecutableFaults, AFileSizeLimitIsAFailedWrite) {
    ScratchFolder folder;
    const std::string input = folder.file("study.csv");
    std::string rows = "anxiety,depression\n";
    while (rows.size() < (std::size_t{1} << 20)) rows += "1,2\n3,4\n";
    WriteFileAtomically(input, rows);
    const std::string output = folder.file("scored.csv");
    Launch launch{{"batch", input, "--scale", "sad", "-o", output}};
    launch.fileSize = 64 << 10;
    const ToolRun run = RunToEnd(launch, folder);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "varnel-score: cannot write " + output + ": File too large\n");
    EXPECT_FALSE(HasTemporaryFile(folder));
    EXPECT_FALSE(std::filesystem::exists(output));
}

// A connection reset part way, and a folder given as standard input, are
// failures naming standard input, never a shorter result.
TEST(ExecutableFaults, StandardInputThatFailsIsAFailure) {
    ScratchFolder folder;
    const ToolRun fromFolder = RunToEnd({{"batch", "-", "--scale", "sad"}, folder.file("")}, folder);
    EXPECT_EQ(fromFolder.code, 2);
    EXPECT_EQ(
        fromFolder.err,
        "varnel-score: standard input: line 1: the input could not be read to its end (Is a directory)\n");

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int sender = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(sender, reinterpret_cast<sockaddr*>(&address), length), 0);
    const int receiver = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(receiver, 0);
    const std::string output = folder.file("scored.csv");
    const pid_t pid = Start({{"batch", "-", "--scale", "sad", "-o", output}}, folder, receiver);
    ::close(receiver);
    std::string rows = "anxiety,depression\n";
    while (rows.size() < (std::size_t{1} << 20)) rows += "1,2\n3,4\n";
    ASSERT_EQ(::write(sender, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
    // Closed with a linger time of zero, the connection is reset.
    const linger reset{1, 0};
    ::setsockopt(sender, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(sender);
    ::close(listener);
    const ToolRun run = Finish(pid, folder);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("varnel-score: standard input: line "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": the input could not be read to its end (Connection reset by peer)\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace varnel
