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

// The mode a newly created file gets: 0666 less the umask.
mode_t NewFileMode() {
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
    std::vector<char> name = TemporaryPattern(path);
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        throw SystemError("cannot write", path, errno);
    }
    bool ok = ::fchmod(fd, NewFileMode()) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(name.data(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(name.data());
        throw SystemError("cannot write", path, error);
    }
}

}  // namespace varnel
