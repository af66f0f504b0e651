#include "study/StoredNumbers.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "norms/InputRules.hpp"

namespace varnel {

namespace {

// Every whole number below this magnitude is a double of its own.
constexpr double LargestExactWhole = 9007199254740992.0;  // 2^53
constexpr double LowestPlainMagnitude = 1e-5;
constexpr double HighestPlainMagnitude = 1e15;

std::to_chars_result WriteNumber(char* first, char* last, double value) {
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value)) return std::to_chars(first, last, value);
    if (magnitude < LargestExactWhole && value == std::trunc(value)) {
        return std::to_chars(first, last, static_cast<std::int64_t>(value));
    }
    const bool plain = magnitude >= LowestPlainMagnitude && magnitude < HighestPlainMagnitude;
    return std::to_chars(first, last, value,
                         plain ? std::chars_format::fixed : std::chars_format::scientific);
}

}  // namespace

bool IsMissingStoredNumber(double value) {
    return !std::isfinite(value);
}

void CheckStoredScores(const StoredScores& scores, const WorksheetEntries& entries, char decimalSeparator,
                       FieldChecks& checks) {
    for (int i = 0; i < entries.scale->fieldCount; ++i) {
        const auto field = static_cast<std::size_t>(i);
        if (!scores[field]) continue;
        const double value = *scores[field];
        const RangeCheck range = CheckRawScoreRange(entries.fieldCaptions[field], value,
                                                    entries.scale->subscales.at(field), decimalSeparator);
        if (!range.inRange) {
            checks.failed[field] = UserMessage{UserMessage::Kind::Warning, WarningTitle, range.warning, i};
            continue;
        }
        checks.passed.entered[field] = true;
        checks.passed.values[field] = value;
    }
}

std::string StoredNumberText(double value) {
    // The longest, "-2.2250738585072014e-308" or a plain "-0.000012345678901234567", fits.
    std::array<char, 40> buffer{};
    const auto written = WriteNumber(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), written.ptr};
}

}  // namespace varnel
