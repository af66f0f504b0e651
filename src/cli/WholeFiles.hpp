// Reading and writing whole files; a written file appears complete or not at all.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace varnel {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's bytes; FileError ("cannot read PATH: reason") when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Writes content to a temporary file in the same folder, then renames it over
// path (over the file a link names, keeping the link and the file's mode). On
// any failure the temporary file is removed, path is untouched, and FileError
// says what went wrong. A device or pipe (/dev/stdout, a FIFO) is written
// directly, never replaced.
void WriteFileAtomically(const std::string& path, std::string_view content);

}  // namespace varnel
