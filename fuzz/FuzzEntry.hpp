// What the fuzzers' entries share: one scratch folder for the whole fuzzing
// process, and a failed check that ends it with its reason.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varnel {

using RunCheck = std::optional<std::string> (*)(std::string_view input, const std::string& folder);

inline int FuzzOneInput(const unsigned char* data, std::size_t size, RunCheck check, const char* checkName) {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnel-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    const auto failure = check(std::string_view(reinterpret_cast<const char*>(data), size), folder);
    if (failure) {
        std::fprintf(stderr, "%s check failed: %s\n", checkName, failure->c_str());
        std::abort();
    }
    return 0;
}

}  // namespace varnel
