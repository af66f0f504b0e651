// Writing piece by piece. What every writer of the program shares (links,
// modes, failures) is tested once for all in FileReplacementPromiseTest.cpp.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CliTestSupport.hpp"
#include "cli/files/OutputFile.hpp"
#include "cli/files/TemporaryFileCleanup.hpp"
#include "cli/files/WholeFiles.hpp"

namespace varnel {
namespace {

using testing::ScratchFolder;

// Nothing appears until commit, and without it the file stays as it was.
TEST(OutputFile, AnUncommittedFileLeavesTheOldOneAndNoTemporaryFile) {
    ScratchFolder folder;
    const std::string path = folder.file("out.csv");
    WriteFileAtomically(path, "old\n");
    {
        OutputFile file(path);
        file.write("half of the ");
        EXPECT_EQ(folder.names().size(), 2u);  // the hidden temporary file
        EXPECT_EQ(ReadWholeFile(path), "old\n");
    }
    EXPECT_EQ(ReadWholeFile(path), "old\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"});
    OutputFile file(path);
    file.write("new ");
    file.write("text\n");
    file.commit();
    EXPECT_EQ(ReadWholeFile(path), "new text\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"});
}

// How a forked child that raises signal ends, after releasing the parent's
// files or not; -1 when it outlives the signal.
int ChildEndsBy(int signal, bool released) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (released) ReleaseTemporaryFilesInChild();
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::raise(signal);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// The statistical-file reader is such a child, ended by SIGXCPU at its CPU
// limit: the file the parent is writing stays the parent's.
TEST(OutputFile, AForkedChildsSignalNeverRemovesTheParentsTemporaryFile) {
    ScratchFolder folder;
    OutputFile file(folder.file("out.csv"));
    file.write("under way\n");
    EXPECT_EQ(ChildEndsBy(SIGTERM, false), SIGTERM);
    EXPECT_EQ(folder.names().size(), 1u);
    EXPECT_EQ(ChildEndsBy(SIGXCPU, true), SIGXCPU);
    EXPECT_EQ(ChildEndsBy(SIGUSR1, true), SIGUSR1);
    EXPECT_EQ(folder.names().size(), 1u);
    file.commit();
    EXPECT_EQ(ReadWholeFile(folder.file("out.csv")), "under way\n");
}

}  // namespace
}  // namespace varnel
