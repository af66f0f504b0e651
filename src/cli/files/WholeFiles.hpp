// Reading and writing whole files; a written file appears complete or not at all.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "cli/files/FileError.hpp"

namespace varnel {

// The file's bytes, or its first `most` bytes where it is longer (a file that
// may not be longer than a limit is read to one byte past it, which a device
// that never ends has too); FileError ("cannot read PATH: reason") when it
// cannot be read.
std::string ReadWholeFile(const std::string& path,
                          std::size_t most = std::numeric_limits<std::size_t>::max());

// Writes content through OutputFile (see FileReplacementPromise.hpp); a
// device or a pipe is written where it stands.
void WriteFileAtomically(const std::string& path, std::string_view content);

}  // namespace varnel
