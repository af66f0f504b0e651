/*
 * Tells missing entries from real ones, by the absence of digits for scores and by a fixed code
 * list for text.
 */
#include "study/MissingValues.hpp"

#include <algorithm>
#include <array>

#include "study/AsciiText.hpp"

namespace varnel {

namespace {

// Kept in lower case, since IsMissingCode() lowers the cell before comparing.
constexpr std::array<std::string_view, 5> MissingCodes = {".", "-", "-.", "na", "n/a"};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool IsMissingScoreCell(std::string_view cell) {
    return std::none_of(cell.begin(), cell.end(), IsDigit);
}

bool IsMissingCode(std::string_view cell) {
    const std::string code = ToLowerAscii(TrimBlanks(cell));
    return code.empty() || std::find(MissingCodes.begin(), MissingCodes.end(), code) != MissingCodes.end();
}

}  // namespace varnel
