/*
 * Writes an output either straight into a stream such as a device or through a temporary file that
 * is renamed over the target. An empty m_temporary marks the first way, and commit and discard
 * branch on it. The order is construct, write any number of times, commit once; a failed write or
 * commit, or destruction without commit, ends in discard.
 */
#include "cli/files/OutputFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "cli/files/TemporaryFileCleanup.hpp"
#include "files/LinkFollowing.hpp"
#include "files/WriteInPlace.hpp"

namespace varnel {

namespace {

// The mode of the file being replaced, or for a new file 0666 less the umask.
mode_t ReplacementMode(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        return existing.st_mode & 0777;
    }
    // umask() tells the mask only by setting a new one, so the old one is put back at once; with
    // 022 a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// mkstemp's pattern for a hidden file beside path.
std::vector<char> TemporaryPattern(const std::string& path) {
    // "data/out.csv" gives "data/.out.csv.XXXXXX"; staying in the same folder lets the later
    // rename replace the target in one step.
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    const std::string pattern = (folder / hidden).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return name;
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : m_path(path) {
    if (NamesNoFileToReplace(path)) {
        // Written where it leads (a folder refuses).
        m_fd = OpenInPlace(path);
        if (m_fd < 0) {
            throw SystemError("cannot write", path, errno);
        }
        return;
    }
    if (const int error = FollowLinksAsTheKernel(path, m_target); error != 0) {
        throw SystemError("cannot write", path, error);
    }
    // Renaming over a file needs only the folder's permission; the shell's
    // ">" asks the file's, and so does this.
    if (::access(m_target.c_str(), F_OK) == 0 &&
        ::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0) {
        throw SystemError("cannot write", path, errno);
    }
    std::vector<char> name = TemporaryPattern(m_target);
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        throw SystemError("cannot write", path, errno);
    }
    m_temporary = name.data();
    m_cleanupHandle = RegisterTemporaryFile(m_temporary);
    if (::fchmod(m_fd, ReplacementMode(m_target)) != 0) {
        // No destructor runs for a constructor that throws, so the file is removed here; errno is
        // saved first because discard may change it.
        const int error = errno;
        discard();
        throw SystemError("cannot write", path, error);
    }
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::write(std::string_view content) {
    if (!WriteAll(m_fd, content)) {
        const int error = errno;
        discard();
        throw SystemError("cannot write", m_path, error);
    }
}

void OutputFile::commit() {
    int error = 0;
    // Synced before the rename, so that the target's name does not come to point at content not
    // yet on disk.
    if (!m_temporary.empty() && ::fsync(m_fd) != 0) {
        error = errno;
    }
    if (::close(m_fd) != 0 && error == 0) {
        error = errno;
    }
    // Cleared even after a failed close, so that discard does not close the same number again.
    m_fd = -1;
    if (error == 0 && !m_temporary.empty() && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        discard();
        throw SystemError("cannot write", m_path, error);
    }
    ForgetTemporaryFile(m_cleanupHandle);
    m_cleanupHandle = -1;
    m_temporary.clear();
}

void OutputFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Unlinked before it is forgotten, so a signal in between still finds the file registered.
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    ForgetTemporaryFile(m_cleanupHandle);
    m_cleanupHandle = -1;
}

}  // namespace varnel
