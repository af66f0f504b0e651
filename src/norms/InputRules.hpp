// The rules by which raw-score entries are accepted, with their messages.
// Nothing here shows anything: each rule returns what the window must show.
// Message texts use '\r' for a line break, as the user sees them.
#pragma once

#include <string>

#include "norms/ScaleCatalogue.hpp"

namespace varnel {

struct KeyFilterResult {
    char character = '\0';  // what to insert; '\0' discards the key press
    bool beep = false;
    std::string warning;  // empty when the key passes
};
KeyFilterResult FilterNumericKey(char key);

struct LengthLimitResult {
    std::string text;  // the text cut to six characters
    bool beep = false;
    std::string warning;
};
LengthLimitResult LimitInputLength(const std::string& text);

struct ParsedField {
    double value = 0;
    bool inputError = false;
    std::string warning;  // the message to show when InputError is set
};
ParsedField ParseFieldNumber(const std::string& text, const std::string& label);

struct RangeCheck {
    bool inRange = true;
    std::string warning;  // the message to show when out of range
};
// Whether the value lies in the range of the subscale of a score field.
RangeCheck CheckRawScoreRange(const std::string& label, double value, const SubscaleDescription& subscale,
                              char decimalSeparator);

inline constexpr const char* WarningTitle = "Warning";
inline constexpr const char* InformationTitle = "Information";

}  // namespace varnel
