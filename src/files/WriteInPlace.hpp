// Writing into what is not a regular file: a device, a pipe, a socket, or the
// stream behind /dev/stdout. Such a target is written into, as the shell's ">"
// does, and never replaced: renaming a file over /dev/full would turn the
// device into a text file. Shared by both of the program's writers (see
// FileReplacementPromise.hpp).
#pragma once

#include <string>
#include <string_view>

namespace varnel {

// True when path, its links followed, leads to something other than a
// regular file, or names a stream of this process (/dev/..., /proc/...).
bool NamesNoFileToReplace(const std::string& path);

// Opens such a target for writing at its end (a shell's ">>" behind
// /dev/stdout keeps what the file held). A pipe waits for its reader, as the
// shell does. The descriptor, or -1 with errno set.
int OpenInPlace(const std::string& path);

// Writes all of content, retrying short and interrupted writes; false with
// errno set.
bool WriteAll(int fd, std::string_view content);

// Opens, writes and closes: 0, or the errno of the step that failed.
int WriteInPlace(const std::string& path, std::string_view content);

}  // namespace varnel
