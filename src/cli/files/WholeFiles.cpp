/*
 * Reads a file into a string piece by piece, up to a limit, and replaces a file's content through
 * OutputFile.
 */
#include "cli/files/WholeFiles.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "cli/files/OutputFile.hpp"

namespace varnel {

namespace {

constexpr std::size_t ReadBytes = std::size_t{64} << 10;

}  // namespace

std::string ReadWholeFile(const std::string& path, std::size_t most) {
    std::error_code ignored;
    // On Linux a folder can be opened for reading and fails only at the first read, so it is
    // refused here with a clear reason.
    if (std::filesystem::is_directory(path, ignored)) {
        throw SystemError("cannot read", path, EISDIR);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw SystemError("cannot read", path, errno);
    }
    // Grown piece by piece: a failure to grow throws instead of ending the
    // text early.
    std::string content;
    while (in && content.size() < most) {
        const std::size_t old = content.size();
        // With a limit of 100000 the pieces are 65536 and then 34464 bytes.
        const std::size_t piece = std::min(ReadBytes, most - old);
        content.resize(old + piece);
        in.read(content.data() + old, static_cast<std::streamsize>(piece));
        content.resize(old + static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets eofbit and failbit, which is no error; only badbit means a failed
    // read.
    if (in.bad()) {
        throw SystemError("cannot read", path, errno != 0 ? errno : EIO);
    }
    return content;
}

void WriteFileAtomically(const std::string& path, std::string_view content) {
    OutputFile file(path);
    file.write(content);
    // Without this call the destructor would discard the temporary file.
    file.commit();
}

}  // namespace varnel
