/*
 * Appends content to a path that already exists, through raw POSIX descriptors, with errno
 * carrying a failure from the open, the write or the close to the caller.
 */
#include "files/WriteInPlace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace varnel {

bool NamesNoFileToReplace(const std::string& path) {
    // The error_code overload keeps a failed lookup from throwing; a missing path gives false
    // unless a prefix below matches.
    std::error_code ignored;
    const auto status = std::filesystem::status(path, ignored);
    return (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) ||
           path.starts_with("/dev/") || path.starts_with("/proc/");
}

int OpenInPlace(const std::string& path) {
    int fd = -1;
    do {
        // Without O_CREAT a missing path fails with ENOENT instead of becoming a new file.
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After 3 of 10 bytes are written, the next round sends the other 7.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int WriteInPlace(const std::string& path, std::string_view content) {
    const int fd = OpenInPlace(path);
    if (fd < 0) return errno;
    // The write's errno is taken before close can overwrite it, and a close failure counts only
    // when the write succeeded.
    int error = WriteAll(fd, content) ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace varnel
