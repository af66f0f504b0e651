#include <gtest/gtest.h>

#include <filesystem>

#include "CliTestSupport.hpp"
#include "cli/OutputFile.hpp"
#include "cli/WholeFiles.hpp"

namespace varnel {
namespace {

using testing::ScratchFolder;

std::string FileErrorOf(const std::string& path) {
    try {
        WriteFileAtomically(path, "new\n");
    } catch (const FileError& error) {
        return error.what();
    }
    return "";
}

// As the shell's ">" does: the file a dangling link names is created and
// the link stays.
TEST(OutputFile, WritesThroughADanglingLinkToItsTarget) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.File("sub"));
    std::filesystem::create_symlink("sub/later.csv", folder.File("link.csv"));
    std::filesystem::create_symlink(folder.File("link.csv"), folder.File("chain.csv"));
    WriteFileAtomically(folder.File("chain.csv"), "new\n");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.csv")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("chain.csv")));
    EXPECT_EQ(ReadWholeFile(folder.File("sub/later.csv")), "new\n");
    EXPECT_EQ(folder.Names().size(), 3u);
}

TEST(OutputFile, ALinkLoopIsReportedAndLeftAlone) {
    ScratchFolder folder;
    std::filesystem::create_symlink("b.csv", folder.File("a.csv"));
    std::filesystem::create_symlink("a.csv", folder.File("b.csv"));
    EXPECT_EQ(FileErrorOf(folder.File("a.csv")),
              "cannot write " + folder.File("a.csv") + ": Too many levels of symbolic links");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("a.csv")));
    EXPECT_EQ(folder.Names().size(), 2u);
}

// Nothing appears until commit, and without it the file stays as it was.
TEST(OutputFile, AnUncommittedFileLeavesTheOldOneAndNoTemporaryFile) {
    ScratchFolder folder;
    const std::string path = folder.File("out.csv");
    WriteFileAtomically(path, "old\n");
    {
        OutputFile file(path);
        file.write("half of the ");
        EXPECT_EQ(folder.Names().size(), 2u);  // the hidden temporary file
        EXPECT_EQ(ReadWholeFile(path), "old\n");
    }
    EXPECT_EQ(ReadWholeFile(path), "old\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});
    OutputFile file(path);
    file.write("new ");
    file.write("text\n");
    file.commit();
    EXPECT_EQ(ReadWholeFile(path), "new text\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});
}

}  // namespace
}  // namespace varnel
