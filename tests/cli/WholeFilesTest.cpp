#include <gtest/gtest.h>

#include "CliTestSupport.hpp"
#include "cli/WholeFiles.hpp"

namespace varnel {
namespace {

using testing::ScratchFolder;

TEST(WholeFiles, WritingReplacesTheFileAndLeavesNothingElse) {
    ScratchFolder folder;
    const std::string path = folder.File("out.csv");
    WriteFileAtomically(path, "first\n");
    using namespace std::string_literals;
    const std::string content = "a,b\r\n1,2\r\n\0x"s;  // bytes after a NUL too
    WriteFileAtomically(path, content);
    EXPECT_EQ(ReadWholeFile(path), content);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});
}

TEST(WholeFiles, WritingThroughALinkReplacesTheFileItNamesAndKeepsItsMode) {
    ScratchFolder folder;
    const std::string file = folder.File("shared.csv");
    const std::string link = folder.File("mine.csv");
    WriteFileAtomically(file, "old\n");
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    std::filesystem::create_symlink(file, link);
    WriteFileAtomically(link, "new\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(file), "new\n");
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(folder.Names().size(), 2u);
}

// A device is written, never replaced by a file of the same name; a link
// in the scratch folder leads there, so a fault replaces only the link.
TEST(WholeFiles, ADeviceIsWrittenWhereItStands) {
    ScratchFolder folder;
    const std::string null = folder.File("null");
    std::filesystem::create_symlink("/dev/null", null);
    WriteFileAtomically(null, "discarded\n");
    EXPECT_TRUE(std::filesystem::is_symlink(null));
    EXPECT_TRUE(std::filesystem::is_character_file(null));
    if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string full = folder.File("full");
    std::filesystem::create_symlink("/dev/full", full);
    try {
        WriteFileAtomically(full, "data");
        FAIL() << "wrote into a full device";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + full + ": No space left on device");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(full));
    EXPECT_EQ(folder.Names().size(), 2u);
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
    EXPECT_TRUE(folder.Names().empty());
}

TEST(WholeFiles, ReadingSaysWhyItFailed) {
    ScratchFolder folder;
    try {
        ReadWholeFile(folder.File("none.csv"));
        FAIL() << "read a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot read " + folder.File("none.csv") + ": No such file or directory");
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
