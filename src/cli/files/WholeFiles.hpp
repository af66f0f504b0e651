// Reading and writing whole files; a written file appears complete or not at all.
#pragma once

#include <string>
#include <string_view>

#include "cli/files/FileError.hpp"

namespace varnel {

// The file's bytes; FileError ("cannot read PATH: reason") when it cannot be
// read to its end.
std::string ReadWholeFile(const std::string& path);

// Writes content through OutputFile (see FileReplacementPromise.hpp); a
// device or a pipe is written where it stands.
void WriteFileAtomically(const std::string& path, std::string_view content);

}  // namespace varnel
