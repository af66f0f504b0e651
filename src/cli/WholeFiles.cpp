#include "cli/WholeFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace varnel {

namespace {

FileError SystemError(const std::string& what, const std::string& path, int error) {
    return FileError(what + " " + path + ": " + std::strerror(error));
}

// The mode of the file being replaced, or for a new file 0666 less the umask.
mode_t ReplacementMode(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        return existing.st_mode & 0777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A device, a pipe or a folder is no file to replace, nor is /dev/stdout or
// /dev/fd/N even when it leads to one: that stream is already open, perhaps
// for appending.
bool NamesNoFileToReplace(const std::string& path) {
    std::error_code ignored;
    const auto status = std::filesystem::status(path, ignored);
    return (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) ||
           path.starts_with("/dev/") || path.starts_with("/proc/");
}

// Writes where such a path leads (a folder refuses), at the end: a shell's
// ">>" behind /dev/stdout keeps what the file held.
void WriteInPlace(const std::string& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0) {
        throw SystemError("cannot write", path, errno);
    }
    const bool written = WriteAll(fd, content);
    const int error = errno;
    if (::close(fd) != 0 && written) {
        throw SystemError("cannot write", path, errno);
    }
    if (!written) {
        throw SystemError("cannot write", path, error);
    }
}

// mkstemp's pattern for a hidden file beside path.
std::vector<char> TemporaryPattern(const std::string& path) {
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

std::string ReadWholeFile(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        throw SystemError("cannot read", path, EISDIR);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SystemError("cannot read", path, errno);
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        throw SystemError("cannot read", path, errno);
    }
    return content.str();
}

void WriteFileAtomically(const std::string& path, std::string_view content) {
    if (NamesNoFileToReplace(path)) {
        WriteInPlace(path, content);
        return;
    }
    // Through a link, the file it names is replaced and the link stays.
    std::error_code ignored;
    const std::filesystem::path resolved = std::filesystem::canonical(path, ignored);
    const std::string target = resolved.empty() ? path : resolved.string();
    std::vector<char> name = TemporaryPattern(target);
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        throw SystemError("cannot write", path, errno);
    }
    bool ok = ::fchmod(fd, ReplacementMode(target)) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(name.data(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(name.data());
        throw SystemError("cannot write", path, error);
    }
}

}  // namespace varnel
