/*
 * Exercises atomic writes and whole-file reads against a real scratch folder. Writing is checked
 * twice, once for the bytes and the folder listing it leaves and once for the error text when the
 * parent folder does not exist. Reading is checked for the reason it gives on a missing file and
 * on a folder.
 */
#include <gtest/gtest.h>

#include "cli/WholeFiles.hpp"
#include "cli_test_support.hpp"

namespace varnel {
namespace {

using testing::ScratchFolder;

TEST(WholeFiles, WritingReplacesTheFileAndLeavesNothingElse) {
    ScratchFolder folder;
    const std::string path = folder.File("out.csv");
    // Creates the target, so that the next write has an old file to replace.
    WriteFileAtomically(path, "first\n");
    WriteFileAtomically(path, std::string("a,b\r\n1,2\r\n\0x", 14));
    EXPECT_EQ(ReadWholeFile(path), std::string("a,b\r\n1,2\r\n\0x", 14));
    // Listing the folder also shows a temporary file left under another name.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});
}

TEST(WholeFiles, AFailedWriteSaysWhyAndLeavesNoFile) {
    ScratchFolder folder;
    const std::string path = folder.File("missing/out.csv");
    try {
        WriteFileAtomically(path, "data");
        FAIL() << "wrote into a missing folder";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + path + ": No such file or directory");
    }
    // The missing parent folder must not have been created on the way either.
    EXPECT_TRUE(folder.Names().empty());
}

TEST(WholeFiles, ReadingSaysWhyItFailed) {
    ScratchFolder folder;
    try {
        ReadWholeFile(folder.File("none.csv"));
        FAIL() << "read a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot read " + folder.File("none.csv") + ": No such file or directory");
    }
    std::filesystem::create_directory(folder.File("dir"));
    try {
        ReadWholeFile(folder.File("dir"));
        FAIL() << "read a folder";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("Is a directory"), std::string::npos);
    }
}

}  // namespace
}  // namespace varnel
