// Writing a whole file shares its cases with the windows' writer in
// FileReplacementPromiseTest.cpp; here what only the command line does.
#include <gtest/gtest.h>

#include "CliTestSupport.hpp"
#include "cli/files/WholeFiles.hpp"

namespace varnel {
namespace {

using testing::ScratchFolder;

// A device is written, never replaced by a file of the same name; a link
// in the scratch folder leads there, so a fault replaces only the link.
TEST(WholeFiles, ADeviceIsWrittenWhereItStands) {
    ScratchFolder folder;
    const std::string null = folder.file("null");
    std::filesystem::create_symlink("/dev/null", null);
    WriteFileAtomically(null, "discarded\n");
    EXPECT_TRUE(std::filesystem::is_symlink(null));
    EXPECT_TRUE(std::filesystem::is_character_file(null));
    if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string full = folder.file("full");
    std::filesystem::create_symlink("/dev/full", full);
    try {
        WriteFileAtomically(full, "data");
        FAIL() << "wrote into a full device";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + full + ": No space left on device");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(full));
    EXPECT_EQ(folder.names().size(), 2u);
}

TEST(WholeFiles, ReadingSaysWhyItFailed) {
    ScratchFolder folder;
    try {
        ReadWholeFile(folder.file("none.csv"));
        FAIL() << "read a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot read " + folder.file("none.csv") + ": No such file or directory");
    }
    std::filesystem::create_directory(folder.file("dir"));
    try {
        ReadWholeFile(folder.file("dir"));
        FAIL() << "read a folder";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("Is a directory"), std::string::npos);
    }
}

}  // namespace
}  // namespace varnel
