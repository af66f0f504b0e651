// An output file written piece by piece, keeping the promise written once for
// both of the program's writers in FileReplacementPromise.hpp.
#pragma once

#include <string>
#include <string_view>

#include "cli/files/FileError.hpp"

namespace varnel {

class OutputFile {
public:
    // Prepares to write path: a hidden temporary file beside the file its
    // links lead to, or, for a device, a pipe or /dev/stdout, that stream
    // itself. Throws FileError ("cannot write PATH: reason").
    explicit OutputFile(const std::string& path);
    // Without commit(), the temporary file is removed and path is untouched.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::string_view content);
    // Puts the written content in place.
    void commit();

private:
    void discard();

    std::string m_path;       // as named, for messages
    std::string m_target;     // the file that gets the content
    std::string m_temporary;  // empty when written in place
    int m_fd = -1;
    int m_cleanupHandle = -1;
};

}  // namespace varnel
