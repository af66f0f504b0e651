// Running the programs researchers read our files with: R's haven and GNU
// PSPP, each on a script written into a scratch folder.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CliTestSupport.hpp"

namespace varnel::testing {

inline bool Installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool HavenInstalled() {
    return Installed("Rscript") && std::system("Rscript -e 'library(haven)' >/dev/null 2>&1") == 0;
}

struct Ran {
    int code = -1;
    std::string output;  // standard output and standard error
};

inline Ran RunCommand(const std::string& command) {
    Ran ran;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return ran;
    std::array<char, 4096> buffer{};
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        ran.output.append(buffer.data(), got);
    }
    const int status = ::pclose(pipe);
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// Runs an R script in the folder; its output.
inline Ran RunR(const ScratchFolder& folder, const std::string& script) {
    const std::string path = folder.file("check.R");
    std::ofstream(path) << "suppressPackageStartupMessages(library(haven))\n" << script;
    return RunCommand("cd '" + folder.file("") + "' && Rscript --vanilla '" + path + "'");
}

inline bool PsppInstalled() {
    return Installed("pspp");
}

// Runs PSPP syntax in the folder; its output.
inline Ran RunPspp(const ScratchFolder& folder, const std::string& syntax) {
    const std::string path = folder.file("check.sps");
    std::ofstream(path) << syntax;
    return RunCommand("cd '" + folder.file("") + "' && pspp -O format=txt '" + path + "'");
}

}  // namespace varnel::testing
