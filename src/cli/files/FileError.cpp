/*
 * Builds the message from the errno value that the caller passes in.
 */
#include "cli/files/FileError.hpp"

#include <cstring>

namespace varnel {

FileError SystemError(const std::string& what, const std::string& path, int error) {
    return FileError(what + " " + path + ": " + std::strerror(error));
}

}  // namespace varnel
