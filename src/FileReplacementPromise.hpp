// What every file the program writes can count on, from either of its two
// writers: the windows' ReplaceFileContents (ui/FileReplacement.hpp, over
// QSaveFile) and varnel-score's OutputFile (cli/files/OutputFile.hpp, POSIX only).
// Both write a temporary file beside the target and rename it over the
// target only once every byte is on the disk, so that:
//
// - a failed write never costs the file that was there before: its bytes,
//   its mode and the links that lead to it stay as they were;
// - the new content appears complete or not at all;
// - no temporary file is left behind, after a success or a failure;
// - a replaced file keeps its permissions, a new one gets 0666 less the umask;
// - a link is followed to the file it names, even a dangling one, as the
//   shell's ">" follows it, and stays a link; where the kernel's
//   fs.protected_symlinks is on, another user's link in a sticky
//   world-writable folder (such as /tmp) is refused, as the kernel refuses
//   it to ">", unless it is the folder owner's (files/LinkFollowing.hpp);
// - a file the user may not write is refused, though its folder would allow
//   replacing it;
// - what is not a regular file (a device, a pipe, a link to either) is
//   written into and stays what it was, as the shell's ">" leaves it; both
//   writers do this through files/WriteInPlace.hpp;
// - the caller gets the system's reason for a failure.
//
// tests/FileReplacementPromiseTest.cpp holds both writers to this with one
// table of cases, and lists where the windows' writer still parts from it.
// Documentation only: there is nothing to include.
#pragma once
