// Key filter, length limit, number reader and range check of the score fields.
#include "norms/InputRules.hpp"

#include "format/ReportNumberFormat.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {
namespace {

constexpr const char* NumericOnlyText = "Enter numeric data only.";
constexpr const char* MaximumLengthMessage = "Maximum length of input is 6 characters.";
constexpr std::size_t MaximumInputLength = 6;

constexpr char Backspace = 8;
constexpr char Tab = 9;
constexpr char Enter = 13;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Field texts are UTF-8 (a pasted text may hold any character): the byte
// length of the first `count` characters, so that no character is split.
std::size_t LeadingCharactersSize(const std::string& text, std::size_t count) {
    const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < count; ++characters) {
        ++end;
        while (end < text.size() && continuation(text[end])) ++end;
    }
    return end;
}

// "INPUT ERROR\r(  caption  shown  )\r": how both entry checks open their messages.
std::string EntryErrorHeading(const std::string& label, const std::string& shown) {
    return "INPUT ERROR\r(  " + label + "  " + shown + "  )\r";
}

}  // namespace

KeyFilterResult FilterNumericKey(char key) {
    if (key == ',') key = '.';
    const bool accepted =
        key == Backspace || key == Tab || key == Enter || key == '-' || key == '.' || IsDigit(key);
    if (accepted) return {key, false, {}};
    return {'\0', true, std::string("INPUT ERROR\r\r") + NumericOnlyText};
}

LengthLimitResult LimitInputLength(const std::string& text) {
    if (text.empty()) return {text, false, {}};
    return {text.substr(0, LeadingCharactersSize(text, MaximumInputLength)), true, MaximumLengthMessage};
}

ParsedField ParseFieldNumber(const std::string& text, const std::string& label) {
    ParsedField result;
    double value = 0;
    bool negative = false;
    bool inFraction = false;
    double fractionScale = 1;  // 10^k for the k-th digit after the point
    for (std::size_t i = 0; i < text.size() && !result.inputError; ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (c == '-' && i == 0) {
            negative = true;
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (c == '.') {
            result.inputError = true;  // a second point keeps the value read so far
        } else if (IsDigit(c) && !inFraction) {
            value = value * 10 + (c - '0');
        } else if (IsDigit(c)) {
            fractionScale *= 10;
            value += (c - '0') / fractionScale;
        } else {
            result.inputError = true;
            value = 0;
        }
    }
    result.value = negative ? -value : value;
    if (result.inputError) result.warning = EntryErrorHeading(label, text) + '\r' + NumericOnlyText;
    return result;
}

RangeCheck CheckRawScoreRange(const std::string& label, double value, const SubscaleDescription& subscale,
                              char decimalSeparator) {
    if (subscale.lowestScore <= value && value <= subscale.highestScore) return {};
    // "%3.3f": three decimals, at least three characters wide. Like printf it
    // keeps the sign of a negative entry that rounds to zero (-0.0004 shows as
    // -0.000, plainly outside the range); an entry that reads as zero stays 0.000.
    std::string shown = FormatFixed(value, 3, 3, decimalSeparator);
    if (value < 0 && shown.front() != '-') shown.insert(0, 1, '-');
    return {false, EntryErrorHeading(label, shown) + subscale.rangeMessage};
}

}  // namespace varnel
