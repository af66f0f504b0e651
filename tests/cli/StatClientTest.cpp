// What varnel-score writes, read by the programs researchers use: GNU PSPP
// for .sav, R's haven for .sav and .dta. Each test skips, saying why, where
// its program is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "CliTestSupport.hpp"
#include "cli/files/WholeFiles.hpp"

namespace varnel {
namespace {

using testing::RunTool;
using testing::ScratchFolder;

std::string Study() {
    return std::string(VARNEL_CLI_TEST_DATA) + "/pspp_study.sav";
}

bool Installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

bool HavenInstalled() {
    return Installed("Rscript") && std::system("Rscript -e 'library(haven)' >/dev/null 2>&1") == 0;
}

struct Ran {
    int code = -1;
    std::string output;  // standard output and standard error
};

Ran RunCommand(const std::string& command) {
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
Ran RunR(const ScratchFolder& folder, const std::string& script) {
    const std::string path = folder.File("check.R");
    std::ofstream(path) << "suppressPackageStartupMessages(library(haven))\n" << script;
    return RunCommand("cd '" + folder.File("") + "' && Rscript --vanilla '" + path + "'");
}

TEST(StatClients, HavenReadsUserMissingCodesAsLabelledTags) {
    if (!HavenInstalled()) GTEST_SKIP() << "R with haven (r-cran-haven) is not installed";
    ScratchFolder folder;
    const auto run = RunTool({"batch", Study(), "--scale", "dass21", "-o", folder.File("scored.dta")});
    ASSERT_EQ(run.code, 0) << run.err;
    const Ran r = RunR(folder, R"(
d <- read_dta("scored.dta")
x <- d$depression
labels <- attr(x, "labels")
cat(paste(na_tag(x), collapse = ","), "\n")
cat(sum(!is.na(x)), "\n")
cat(names(labels)[is.na(labels)], sep = "|")
cat("\n")
)");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "NA,NA,b,NA,NA,NA,a,NA,NA,NA,NA,NA \n10 \n98 Refused|99 Not answered\n");
}

}  // namespace
}  // namespace varnel
