// Temporary files that SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE must not
// leave behind.
// SIGKILL cannot be caught: after it, a hidden ".NAME.XXXXXX" file may stay.
#pragma once

#include <string>

namespace varnel {

// Removes path if one of those signals ends the program, until forgotten.
// Returns a handle for ForgetTemporaryFile; -1 when every place is taken
// (the file is then not removed on a signal). A signal that the program
// ignored when the first file was registered stays ignored.
int RegisterTemporaryFile(const std::string& path);

void ForgetTemporaryFile(int handle);

}  // namespace varnel
