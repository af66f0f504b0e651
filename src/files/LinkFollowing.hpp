// Following the links of a path that is about to be replaced, only as the
// kernel would follow them for the shell's ">": a writer that renames a
// temporary file over the target must not reach a file through a link that
// the kernel's fs.protected_symlinks refuses (another user's link in a
// sticky world-writable folder such as /tmp). Shared by both of the
// program's writers (see FileReplacementPromise.hpp).
#pragma once

#include <string>

namespace varnel {

// The file that path leads to, the last link possibly to nothing yet; 0 and
// target set, or the errno of the refusal (EACCES for a protected link,
// ELOOP, ENOTDIR, ...). An existing target is found by the kernel itself
// (an O_PATH descriptor, which neither opens a pipe nor needs permission to
// write); for a dangling link the kernel's rule is applied here.
int FollowLinksAsTheKernel(const std::string& path, std::string& target);

// Where the kernel's setting is read (1 or more: protected); a test points
// it at a file of its own.
extern std::string protectedSymlinksSetting;

}  // namespace varnel
