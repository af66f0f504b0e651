// libFuzzer entry: every input is a statistical file that must pass
// CheckStatRun.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "StatRunCheck.hpp"

namespace {

// One scratch folder for the whole fuzzing process.
const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnel-stat-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const auto failure =
        varnel::CheckStatRun(std::string_view(reinterpret_cast<const char*>(data), size), ScratchFolder());
    if (failure) {
        std::fprintf(stderr, "statistical file run check failed: %s\n", failure->c_str());
        std::abort();
    }
    return 0;
}
