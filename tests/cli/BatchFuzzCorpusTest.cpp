// The fuzzers' seeds and every input that once failed them, replayed
// through the fuzzers' own checks: no crash, a message and no output for a
// refused file, one output row per input row (with its cells unchanged, for
// CSV); a norms file refused in one line or read, written and read back the
// same. A failure of the statistical file fuzzer is kept as stat-*, one of
// the norms file fuzzer as norms-*.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BatchRunCheck.hpp"
#include "CliTestSupport.hpp"
#include "NormsRunCheck.hpp"
#include "StatRunCheck.hpp"

namespace varnel {
namespace {

TEST(BatchFuzzCorpus, EveryInputPassesTheCheck) {
    int inputs = 0;
    for (const char* folder : {VARNEL_FUZZ_CORPUS, VARNEL_FUZZ_REGRESSIONS}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("norms-")) continue;  // not a study
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            const testing::ScratchFolder scratch;
            const auto failure = CheckBatchRun(input, scratch.file(""));
            EXPECT_FALSE(failure) << entry.path() << ": " << failure.value_or("");
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0);
}

TEST(StatFuzzCorpus, EveryInputPassesTheCheck) {
    int inputs = 0;
    for (const char* folder : {VARNEL_STAT_FUZZ_CORPUS, VARNEL_FUZZ_REGRESSIONS}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (std::string(folder) == VARNEL_FUZZ_REGRESSIONS &&
                !entry.path().filename().string().starts_with("stat-")) {
                continue;
            }
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            const testing::ScratchFolder scratch;
            const auto failure = CheckStatRun(input, scratch.file("run"));
            EXPECT_FALSE(failure) << entry.path() << ": " << failure.value_or("");
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0);
}

TEST(NormsFuzzCorpus, EveryInputPassesTheCheck) {
    int inputs = 0;
    for (const char* folder : {VARNEL_NORMS_FUZZ_CORPUS, VARNEL_FUZZ_REGRESSIONS}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (std::string(folder) == VARNEL_FUZZ_REGRESSIONS &&
                !entry.path().filename().string().starts_with("norms-")) {
                continue;
            }
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            const testing::ScratchFolder scratch;
            const auto failure = CheckNormsRoundTrip(input, scratch.file("run"));
            EXPECT_FALSE(failure) << entry.path() << ": " << failure.value_or("");
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
}  // namespace varnel
