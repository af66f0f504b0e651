#include "files/LinkFollowing.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace varnel {

std::string protectedSymlinksSetting = "/proc/sys/fs/protected_symlinks";

namespace {

// The kernel's own limit on links followed in one path.
constexpr int MaxLinkHops = 40;

bool LinksAreProtected() {
    std::ifstream setting(protectedSymlinksSetting);
    int value = 0;
    return setting >> value && value >= 1;
}

// The kernel's rule: a link in a sticky world-writable folder is followed
// only by its owner or when it is the folder owner's.
bool MayFollow(const std::filesystem::path& link, const struct stat& linkStatus) {
    const std::filesystem::path folder = link.has_parent_path() ? link.parent_path() : ".";
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0) return true;  // the walk's own error follows
    const bool shared = (folderStatus.st_mode & S_ISVTX) != 0 && (folderStatus.st_mode & S_IWOTH) != 0;
    return !shared || linkStatus.st_uid == ::geteuid() || linkStatus.st_uid == folderStatus.st_uid;
}

// The walk for a path the kernel found nothing at: links followed one by one.
int FollowDanglingLinks(const std::string& path, std::string& target) {
    const bool protectedLinks = LinksAreProtected();
    std::filesystem::path current(path);
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = current.string();
            return 0;
        }
        if (protectedLinks && !MayFollow(current, status)) return EACCES;
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) return error.value();
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return ELOOP;
}

}  // namespace

int FollowLinksAsTheKernel(const std::string& path, std::string& target) {
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? FollowDanglingLinks(path, target) : errno;
    }
    std::string resolved(PATH_MAX, '\0');
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = ::readlink(descriptor.c_str(), resolved.data(), resolved.size());
    ::close(fd);
    if (size <= 0 || static_cast<std::size_t>(size) >= resolved.size()) {
        return FollowDanglingLinks(path, target);  // no /proc: the same walk
    }
    resolved.resize(static_cast<std::size_t>(size));
    target = resolved;
    return 0;
}

}  // namespace varnel
