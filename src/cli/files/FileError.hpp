// The error of a file that cannot be read or written, shared by the readers
// and writers of whole files and of output files.
#pragma once

#include <stdexcept>
#include <string>

namespace varnel {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "WHAT PATH: the system's reason for error"
FileError SystemError(const std::string& what, const std::string& path, int error);

}  // namespace varnel
