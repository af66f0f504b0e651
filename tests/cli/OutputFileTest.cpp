// Writing piece by piece. What every writer of the program shares (links,
// modes, failures) is tested once for all in FileReplacementPromiseTest.cpp.
#include <gtest/gtest.h>

#include "CliTestSupport.hpp"
#include "cli/files/OutputFile.hpp"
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

}  // namespace
}  // namespace varnel
