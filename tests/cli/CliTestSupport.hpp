// Shared helpers of the command-line tests: running the tool in-process,
// scratch folders, and scoring a case the way the worksheet does.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

#include "cli/app/CliApp.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"

namespace varnel::testing {

// Serves its text, then fails as a disk or a pipe can.
class BreakingBuffer : public std::streambuf {
public:
    // The text is kept as a member because the read pointers set in underflow point into it.
    explicit BreakingBuffer(std::string text) : m_text(std::move(text)) {}

private:
    int_type underflow() override {
        // Returning end-of-file here would look like a normal end. An exception instead makes
        // std::istream set badbit, which is how a reader can tell a broken stream from a finished
        // one.
        if (m_served) throw std::runtime_error("input/output error");
        m_served = true;
        // Offers the whole text at once, so the next call comes when its last byte has been
        // consumed.
        setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
        // to_int_type keeps a byte such as 0xFF from being mistaken for the end-of-file value. The
        // character is returned but not consumed.
        return traits_type::to_int_type(m_text[0]);
    }
    std::string m_text;
    bool m_served = false;
};

struct ToolRun {
    // Differs from the exit codes 0, 1 and 2 that the tests expect.
    int code = -1;
    std::string out;
    std::string err;
};

inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = "",
                       char decimalSeparator = '.', unsigned threads = 0) {
    // The program name takes the place of argv[0]. The other pointers borrow from args, which
    // outlives the call to RunCli.
    std::vector<const char*> argv{"varnel-score"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    // Input and both outputs are string streams, so a test needs no child process and sees the two
    // outputs apart.
    const CliContext context{in, out, err, decimalSeparator, false, threads};
    const int code = RunCli(static_cast<int>(argv.size()), argv.data(), context);
    return {code, out.str(), err.str()};
}

// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device seed;
        // The random number keeps tests that run at the same time out of each other's folders.
        m_path = std::filesystem::temp_directory_path() / ("varnel-cli-test-" + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        // The overload with an error code does not report a failed removal by throwing, which in a
        // destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the first object is still
    // in use.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Builds a path and creates nothing, so it can also name a file that is missing or lies in a
    // missing folder.
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    // Lists direct entries in no fixed order; a subfolder counts as one name. Tests should rely on
    // the count or sort first.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            found.push_back(entry.path().filename().string());
        }
        return found;
    }

private:
    std::filesystem::path m_path;
};

inline WorksheetEntries Worksheet(ScaleKind scale, std::optional<PatientGender> gender,
                                  const std::array<std::string, 3>& texts) {
    WorksheetEntries entries;
    entries.scale = BuiltInScale(scale);
    entries.groupSelectorEnabled = DescribeScale(scale).groupSelectsNorms();
    // Without a gender the group keeps its initial value, as on a worksheet where none was chosen.
    if (gender) entries.group = static_cast<std::size_t>(*gender);
    entries.fieldTexts = texts;
    // Caption and text share an index, so field i is described by subscale i.
    for (std::size_t i = 0; i < texts.size(); ++i)
        entries.fieldCaptions[i] = DescribeScale(scale).subscales[i].caption;
    return entries;
}

// The worksheet's run for these field texts: its message, or its results.
inline std::variant<CaseResults, UserMessage> WorksheetRun(ScaleKind scale,
                                                           std::optional<PatientGender> gender,
                                                           const std::array<std::string, 3>& texts,
                                                           IntervalMethod method, Real level,
                                                           char decimalSeparator = '.') {
    // Checking comes before scoring: a message ends the run here, and ScoreCase sees nothing but
    // checked entries.
    const auto checked = CheckWorksheetEntries(Worksheet(scale, gender, texts), decimalSeparator);
    if (const auto* message = std::get_if<UserMessage>(&checked)) return *message;
    const ScaleDescription& described = DescribeScale(scale);
    // Scales with a single set of norms use group 0 whatever the gender. The Female fallback
    // merely gives value_or a value when none was passed.
    const std::size_t group =
        described.groupSelectsNorms() ? GenderGroup(gender.value_or(PatientGender::Female)) : 0;
    return ScoreCase(described, group, std::get<CheckedEntries>(checked), method, level);
}

inline std::uint64_t Bits(double x) {
    // Comparing bits is stricter than ==: 0.0 and -0.0 differ, while two NaNs with the same bits
    // count as equal.
    return std::bit_cast<std::uint64_t>(x);
}

// Every field equal, the doubles bit for bit.
inline void ExpectSameResult(const SubscaleResult& actual, const SubscaleResult& expected,
                             const std::string& where) {
    // EXPECT rather than ASSERT, so one failure reports every field that differs, each with its
    // place.
    EXPECT_EQ(actual.entered, expected.entered) << where;
    EXPECT_EQ(actual.rawScore, expected.rawScore) << where;
    EXPECT_EQ(actual.countAt, expected.countAt) << where;
    EXPECT_EQ(actual.countBelow, expected.countBelow) << where;
    EXPECT_EQ(Bits(actual.prPercent), Bits(expected.prPercent)) << where;
    EXPECT_EQ(Bits(actual.lowerProportion), Bits(expected.lowerProportion)) << where;
    EXPECT_EQ(Bits(actual.upperProportion), Bits(expected.upperProportion)) << where;
}

}  // namespace varnel::testing
