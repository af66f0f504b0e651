// Temporary files that a signal whose default is to end the program must not
// leave behind: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXCPU (a CPU
// time limit), SIGVTALRM, SIGPROF, SIGALRM, SIGUSR1 and SIGUSR2.
// SIGKILL cannot be caught: after it, a hidden ".NAME.XXXXXX" file may stay.
#pragma once

#include <string>

namespace varnel {

// Removes path if one of those signals ends the program, until forgotten.
// Returns a handle for ForgetTemporaryFile; -1 when every place is taken
// (the file is then not removed on a signal). A signal that the program
// ignored or handled itself when the first file was registered is left so.
int RegisterTemporaryFile(const std::string& path);

void ForgetTemporaryFile(int handle);

// For a forked child, first thing: gives those signals their default action
// back (a reader under a CPU limit relies on SIGXCPU's) and forgets the
// parent's files, which are never the child's to remove. Async-signal-safe.
void ReleaseTemporaryFilesInChild();

}  // namespace varnel
