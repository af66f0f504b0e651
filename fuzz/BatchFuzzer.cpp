// libFuzzer entry: every input is one batch run that must pass CheckBatchRun.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BatchRunCheck.hpp"

namespace {

// One scratch folder for the whole fuzzing process.
const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnel-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const auto failure =
        varnel::CheckBatchRun(std::string_view(reinterpret_cast<const char*>(data), size), ScratchFolder());
    if (failure) {
        std::fprintf(stderr, "batch run check failed: %s\n", failure->c_str());
        std::abort();
    }
    return 0;
}
