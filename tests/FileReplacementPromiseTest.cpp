// Both ways the program writes a file, held to the promise in
// FileReplacementPromise.hpp by one table of cases: the windows'
// ReplaceFileContents (over QSaveFile) and varnel-score's OutputFile. Each
// case compares the whole folder before and after, so a lost byte, mode or
// link and a temporary file left behind all show.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <tuple>

#include <QFile>

#include "cli/files/WholeFiles.hpp"
#include "files/LinkFollowing.hpp"
#include "ui/FileReplacement.hpp"

namespace varnel {
namespace {

namespace fs = std::filesystem;

// Each writer behind one call that returns its error text, empty on success;
// and the form of that text around the system's reason.
struct Writer {
    const char* name;
    std::string (*write)(const std::string& path, std::string_view bytes);
    std::string (*message)(const std::string& path, const std::string& reason);
};

const Writer Windows{"Windows",
                     [](const std::string& path, std::string_view bytes) {
                         return ReplaceFileContents(
                                    QFile::decodeName(path.c_str()),
                                    QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
                             .toStdString();
                     },
                     [](const std::string&, const std::string& reason) { return reason; }};

const Writer CommandLine{"CommandLine",
                         [](const std::string& path, std::string_view bytes) -> std::string {
                             try {
                                 WriteFileAtomically(path, bytes);
                             } catch (const FileError& error) {
                                 return error.what();
                             }
                             return {};
                         },
                         [](const std::string& path, const std::string& reason) {
                             return "cannot write " + path + ": " + reason;
                         }};

// More than the file-size limit below, with the bytes a text mode would touch.
const std::string NewBytes = [] {
    std::string bytes("new\r\n\0", 6);
    while (bytes.size() < 4096) bytes += "DASS-21  Depression    12   61.2345\r\n";
    return bytes;
}();

// What a folder holds, links not followed: each entry's type, mode, and
// bytes (a link's target).
struct Entry {
    fs::file_type type = fs::file_type::none;
    fs::perms mode = fs::perms::none;
    std::string content;
    bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

void PrintTo(const Entry& entry, std::ostream* out) {
    *out << "{type " << static_cast<int>(entry.type) << ", mode 0" << std::oct
         << static_cast<unsigned>(entry.mode) << std::dec << ", "
         << (entry.type == fs::file_type::symlink ? "-> " + entry.content
                                                  : std::to_string(entry.content.size()) + " bytes")
         << "}";
}

Snapshot Take(const fs::path& folder) {
    Snapshot snapshot;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = item.symlink_status();
        Entry entry{status.type(), status.permissions(), {}};
        if (fs::is_symlink(status)) {
            entry.content = fs::read_symlink(item.path()).string();
        } else if (fs::is_regular_file(status)) {
            entry.content = ReadWholeFile(item.path().string());
        }
        snapshot[item.path().lexically_relative(folder).string()] = entry;
    }
    return snapshot;
}

void Put(const fs::path& path, std::string_view bytes, fs::perms mode) {
    WriteFileAtomically(path.string(), bytes);
    fs::permissions(path, mode);
}

// What a write must come to: the bytes in a file, or a failure for the
// system's reason (or, where a writer differs today, its own words, "%1"
// standing for the path).
struct Outcome {
    const char* landsIn = nullptr;
    fs::perms mode = fs::perms::unknown;  // unknown: a new file's, 0666 less the umask
    int reason = 0;
    const char* words = nullptr;
};

Outcome Lands(const char* file, fs::perms mode = fs::perms::unknown) {
    return {file, mode};
}
Outcome Fails(int reason) {
    return {nullptr, fs::perms::unknown, reason};
}
Outcome FailsSaying(const char* words) {
    return {nullptr, fs::perms::unknown, 0, words};
}

// Root writes where users may not, so a case about permissions runs as
// nobody then.
constexpr uid_t Nobody = 65534;
// Past this size a write fails part-way, as on a full disk (a full file
// system of its own would need root to mount).
constexpr rlim_t SizeLimit = 64;
// DeviceNode: the case needs the device node arranged, which takes root.
// LinksProtected: fs.protected_symlinks reads as 1 to the writers; the
// kernel's own setting stays as it is. KernelProtectsLinks: the kernel's
// setting itself is 1 for the case, which takes root.
enum class Condition { None, OrdinaryUser, FileSizeLimit, DeviceNode, LinksProtected, KernelProtectsLinks };

struct Case {
    const char* name;
    void (*arrange)(const fs::path& folder);
    const char* target;  // inside the folder
    Outcome promised;
    Condition condition = Condition::None;
    // Where the windows' writer parts from the promise today.
    std::optional<Outcome> windowsToday = std::nullopt;
};

void NoFiles(const fs::path&) {}

void OldFile(const fs::path& folder) {
    Put(folder / "out.txt", "old\n", fs::perms(0604));
}

// A device that refuses every write for want of space, as /dev/full does,
// made in the folder: a writer that replaced it would cost nothing outside.
void FullDevice(const fs::path& folder) {
    ::mknod((folder / "full").c_str(), S_IFCHR | 0666, makedev(1, 7));
    fs::create_symlink("full", folder / "full.txt");
}

// False when a case could not arrange a link of another user's (that takes root).
bool anotherUsersLinkArranged = true;

// A sticky folder anyone may write into, as /tmp, holding a link to
// target; another user's (nobody's) link when the test runs as root.
void SharedFolderLink(const fs::path& folder, const fs::path& target, bool anotherUsers) {
    fs::create_directory(folder / "shared");
    fs::permissions(folder / "shared", fs::perms::all | fs::perms::sticky_bit);
    const fs::path link = folder / "shared" / "out.txt";
    fs::create_symlink(target, link);
    if (anotherUsers) anotherUsersLinkArranged = ::lchown(link.c_str(), Nobody, Nobody) == 0;
}

const Case Cases[] = {
    {"NewFile", NoFiles, "out.txt", Lands("out.txt")},
    {"ReplacedFileKeepsItsMode", OldFile, "out.txt", Lands("out.txt", fs::perms(0604))},
    {"ThroughALinkToTheFileItNames",
     [](const fs::path& folder) {
         Put(folder / "shared.txt", "old\n", fs::perms(0640));
         fs::create_symlink(folder / "shared.txt", folder / "mine.txt");
     },
     "mine.txt", Lands("shared.txt", fs::perms(0640))},
    // As the shell's ">" does: the file a dangling link names is created.
    {"ThroughADanglingLinkToTheFileItNames",
     [](const fs::path& folder) {
         fs::create_directory(folder / "sub");
         fs::create_symlink("sub/later.txt", folder / "link.txt");
         fs::create_symlink(folder / "link.txt", folder / "chain.txt");
     },
     "chain.txt", Lands("sub/later.txt")},
    {"MissingFolder", NoFiles, "missing/out.txt", Fails(ENOENT)},
    {"TargetIsAFolder",
     [](const fs::path& folder) {
         fs::create_directory(folder / "out.txt");
         Put(folder / "out.txt" / "inside.txt", "kept\n", fs::perms(0644));
     },
     "out.txt", Fails(EISDIR)},
    {"LinkLoop",
     [](const fs::path& folder) {
         fs::create_symlink("b.txt", folder / "a.txt");
         fs::create_symlink("a.txt", folder / "b.txt");
     },
     "a.txt", Fails(ELOOP)},
    // Refused although the folder would allow replacing it, as the shell's ">" refuses it.
    {"ReadOnlyFile", [](const fs::path& folder) { Put(folder / "out.txt", "old\n", fs::perms(0444)); },
     "out.txt", Fails(EACCES), Condition::OrdinaryUser, FailsSaying("Existing file %1 is not writable")},
    {"FolderWithoutWritePermission",
     [](const fs::path& folder) {
         fs::create_directory(folder / "locked");
         Put(folder / "locked" / "out.txt", "old\n", fs::perms(0666));
         fs::permissions(folder / "locked", fs::perms(0555));
     },
     "locked/out.txt", Fails(EACCES), Condition::OrdinaryUser},
    {"WriteFailsPartWay", OldFile, "out.txt", Fails(EFBIG), Condition::FileSizeLimit},
    // Written into and left a device, never renamed over.
    {"Device", FullDevice, "full", Fails(ENOSPC), Condition::DeviceNode},
    {"LinkToADevice", FullDevice, "full.txt", Fails(ENOSPC), Condition::DeviceNode},
    // Links in a sticky world-writable folder where fs.protected_symlinks is
    // on: another user's is refused, as the shell's ">" is refused, though it
    // leads to a file the writer may replace.
    {"AnotherUsersLinkInASharedFolder",
     [](const fs::path& folder) {
         Put(folder / "mine.txt", "old\n", fs::perms(0644));
         SharedFolderLink(folder, folder / "mine.txt", true);
     },
     "shared/out.txt", Fails(EACCES), Condition::KernelProtectsLinks},
    {"AnotherUsersDanglingLinkInASharedFolderUnderTheKernel",
     [](const fs::path& folder) { SharedFolderLink(folder, folder / "later.txt", true); }, "shared/out.txt",
     Fails(EACCES), Condition::KernelProtectsLinks},
    // The kernel finds nothing behind a dangling link: the writers apply its rule.
    {"AnotherUsersDanglingLinkInASharedFolder",
     [](const fs::path& folder) { SharedFolderLink(folder, folder / "later.txt", true); }, "shared/out.txt",
     Fails(EACCES), Condition::LinksProtected},
    {"OwnDanglingLinkInASharedFolder",
     [](const fs::path& folder) { SharedFolderLink(folder, "../later.txt", false); }, "shared/out.txt",
     Lands("later.txt"), Condition::LinksProtected},
    {"FolderOwnersDanglingLinkInASharedFolder",
     [](const fs::path& folder) {
         SharedFolderLink(folder, "../later.txt", true);
         if (::chown((folder / "shared").c_str(), Nobody, Nobody) != 0) anotherUsersLinkArranged = false;
     },
     "shared/out.txt", Lands("later.txt"), Condition::LinksProtected},
    {"AnotherUsersDanglingLinkInAnUnsharedFolder",
     [](const fs::path& folder) {
         SharedFolderLink(folder, "../later.txt", true);
         fs::permissions(folder / "shared", fs::perms(0755));
     },
     "shared/out.txt", Lands("later.txt"), Condition::LinksProtected},
};

void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}
void PrintTo(const Case& testCase, std::ostream* out) {
    *out << testCase.name;
}

// A fresh folder that anyone may write into, removed at the end.
class Folder {
public:
    Folder() {
        std::random_device seed;
        m_path = fs::temp_directory_path() / ("varnel-file-test-" + std::to_string(seed()));
        fs::create_directory(m_path);
        fs::permissions(m_path, fs::perms::all);
    }
    ~Folder() {
        std::error_code ignored;
        for (const auto& item : fs::recursive_directory_iterator(m_path, ignored)) {
            if (item.is_directory(ignored) && !item.is_symlink(ignored)) {
                fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        fs::remove_all(m_path, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Runs the writer in a child process under the condition, so that neither
// the user nor the limit outlives the case. Nothing when the child could not
// become an ordinary user.
std::optional<std::string> WriteUnder(Condition condition, const Writer& writer, const std::string& path) {
    if (condition == Condition::None) return writer.write(path, NewBytes);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (condition == Condition::OrdinaryUser && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
            ::_exit(1);
        }
        if (condition == Condition::FileSizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);  // else the process is killed
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = SizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string error = writer.write(path, NewBytes);
        const bool sent =
            ::write(pipeFds[1], error.data(), error.size()) == static_cast<ssize_t>(error.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string error;
    char buffer[512];
    for (ssize_t got = 0; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        error.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return error;
}

std::string Replaced(std::string text, const std::string& placeholder, const std::string& value) {
    const std::size_t at = text.find(placeholder);
    return at == std::string::npos ? text : text.replace(at, placeholder.size(), value);
}

// The kernel's own fs.protected_symlinks.
constexpr const char* KernelSetting = "/proc/sys/fs/protected_symlinks";
std::string ReadKernelSetting() {
    const int fd = ::open(KernelSetting, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char value[16] = {};
    const ssize_t got = ::read(fd, value, sizeof value - 1);
    ::close(fd);
    return got > 0 ? std::string(value, static_cast<std::size_t>(got)) : std::string();
}
bool WriteKernelSetting(const std::string& value) {
    const int fd = ::open(KernelSetting, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, value.data(), value.size()) == static_cast<ssize_t>(value.size());
    return ::close(fd) == 0 && written;
}

// A setting written for the case's time and put back after: the writers'
// reading of fs.protected_symlinks, or the kernel's setting itself.
class ProtectedLinksSetting {
public:
    explicit ProtectedLinksSetting(Condition condition) {
        if (condition == Condition::LinksProtected) {
            std::random_device seed;
            m_own =
                (fs::temp_directory_path() / ("varnel-protected-links-" + std::to_string(seed()))).string();
            WriteFileAtomically(m_own, "1\n");
            m_read = protectedSymlinksSetting;
            protectedSymlinksSetting = m_own;
        } else if (condition == Condition::KernelProtectsLinks) {
            // The setting is the machine's: the cases run in parallel take turns.
            m_lock = ::open((fs::temp_directory_path() / "varnel-protected-links.lock").c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (m_lock < 0 || ::flock(m_lock, LOCK_EX) != 0) return;
            const std::string before = ReadKernelSetting();
            if (!before.empty() && WriteKernelSetting("1")) m_kernelBefore = before;
        }
    }
    ~ProtectedLinksSetting() {
        if (!m_own.empty()) {
            protectedSymlinksSetting = m_read;
            fs::remove(m_own);
        }
        if (!m_kernelBefore.empty()) WriteKernelSetting(m_kernelBefore);
        if (m_lock >= 0) ::close(m_lock);
    }
    ProtectedLinksSetting(const ProtectedLinksSetting&) = delete;
    ProtectedLinksSetting& operator=(const ProtectedLinksSetting&) = delete;

    bool kernelSet() const { return !m_kernelBefore.empty(); }

private:
    std::string m_own;
    std::string m_read;
    std::string m_kernelBefore;
    int m_lock = -1;
};

class FileReplacementPromise : public ::testing::TestWithParam<std::tuple<Writer, Case>> {};

TEST_P(FileReplacementPromise, HoldsForEveryCase) {
    const auto& [writer, testCase] = GetParam();
    const Outcome& outcome =
        writer.write == Windows.write && testCase.windowsToday ? *testCase.windowsToday : testCase.promised;
    Folder folder;
    anotherUsersLinkArranged = true;
    testCase.arrange(folder.path());
    const Snapshot before = Take(folder.path());
    if (testCase.condition == Condition::DeviceNode && !fs::is_character_file(folder.path() / "full"))
        GTEST_SKIP() << "making a device node needs root";
    if (!anotherUsersLinkArranged) GTEST_SKIP() << "giving a link to another user needs root";
    const ProtectedLinksSetting setting(testCase.condition);
    if (testCase.condition == Condition::KernelProtectsLinks && !setting.kernelSet())
        GTEST_SKIP() << "fs.protected_symlinks cannot be set here";
    const std::string path = (folder.path() / testCase.target).string();
    const std::optional<std::string> error = WriteUnder(testCase.condition, writer, path);
    if (!error) GTEST_SKIP() << "the writer could not run as an ordinary user";
    Snapshot expected = before;
    if (outcome.landsIn != nullptr) {
        EXPECT_EQ(*error, "");
        static const fs::perms NewFileMode = [] {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return fs::perms(0666 & ~mask);
        }();
        const fs::perms mode = outcome.mode == fs::perms::unknown ? NewFileMode : outcome.mode;
        expected[outcome.landsIn] = Entry{fs::file_type::regular, mode, NewBytes};
    } else {
        const std::string words =
            outcome.words != nullptr ? Replaced(outcome.words, "%1", path) : std::strerror(outcome.reason);
        EXPECT_EQ(*error, writer.message(path, words));
    }
    EXPECT_EQ(Take(folder.path()), expected);
}

// A pipe gets the bytes and stays a pipe, named or behind a link. The reader
// is open before the writer starts, so a writer that renamed over the pipe
// shows as a reader that got nothing, not as a hang.
class WritingIntoAPipe : public ::testing::TestWithParam<std::tuple<Writer, const char*>> {};

TEST_P(WritingIntoAPipe, LeavesThePipe) {
    const auto& [writer, target] = GetParam();
    Folder folder;
    ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", folder.path() / "pipe.txt");
    const Snapshot before = Take(folder.path());
    const int reader = ::open((folder.path() / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(writer.write((folder.path() / target).string(), NewBytes), "");
    std::string received;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(got));
    ::close(reader);
    EXPECT_EQ(received, NewBytes);
    EXPECT_EQ(Take(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(BothWriters, WritingIntoAPipe,
                         ::testing::Combine(::testing::Values(Windows, CommandLine),
                                            ::testing::Values("pipe", "pipe.txt")),
                         [](const ::testing::TestParamInfo<std::tuple<Writer, const char*>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::string(std::get<1>(info.param)) == "pipe" ? "_Named"
                                                                                    : "_BehindALink");
                         });

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Writer, Case>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(BothWriters, FileReplacementPromise,
                         ::testing::Combine(::testing::Values(Windows, CommandLine),
                                            ::testing::ValuesIn(Cases)),
                         CaseName);

}  // namespace
}  // namespace varnel
