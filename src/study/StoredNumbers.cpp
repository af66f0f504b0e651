/*
 * Checks stored scores against the entry rules and converts doubles to and from text. For output,
 * whole numbers are printed as integers; others are first reduced to their shortest digits and a
 * power of ten, which are then laid out in plain or exponent form. CheckStoredScores writes into
 * checks the caller has already filled from the texts, and touches only fields that hold a number.
 * Where the library lacks floating-point to_chars, printf and strtod take over in both directions.
 */
#include "study/StoredNumbers.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "norms/InputRules.hpp"

namespace varnel {

namespace {

// Every whole number below this magnitude is a double of its own.
constexpr double LargestExactWhole = 9007199254740992.0;  // 2^53
constexpr double LowestPlainMagnitude = 1e-5;
constexpr double HighestPlainMagnitude = 1e15;

// The fewest significant digits that read back as the magnitude, and the
// power of ten of the first.
struct ShortestDigits {
    // Holds neither sign nor point; the first digit stands at 10^exponent, so 123456.75 is
    // "12345675" with exponent 5.
    std::string digits;
    int exponent = 0;
};

// "d.ddde±XX" as its digits and exponent.
ShortestDigits ReadScientific(const char* text) {
    ShortestDigits result;
    const char* p = text;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p != '.') result.digits.push_back(*p);
    }
    // atoi takes the sign and the leading zeros: "-06" becomes -6 and "+15" becomes 15.
    result.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    return result;
}

// Standard libraries without a floating-point to_chars (the browser
// build's) try ever more digits with printf, which finds the same: the
// correctly rounded digits of the shortest length that reads back.
ShortestDigits Shortest(double magnitude) {
    char buffer[64];
#if defined(__cpp_lib_to_chars)
    // One byte of the buffer is held back because to_chars writes no terminator, and
    // ReadScientific stops at one.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific);
    *written.ptr = '\0';
#else
    constexpr int MostSignificantDigits = 17;  // enough for any double
    for (int digits = 1; digits <= MostSignificantDigits; ++digits) {
        // The precision of %e counts the digits after the point, hence one less than the
        // significant digits wanted.
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, magnitude);
        if (std::strtod(buffer, nullptr) == magnitude) break;
    }
#endif
    return ReadScientific(buffer);
}

// "1e-06", "9.007199254740992e+15": as to_chars and printf write exponents.
void AppendExponentForm(const ShortestDigits& shortest, std::string& out) {
    out += shortest.digits.front();
    if (shortest.digits.size() > 1) {
        out += '.';
        out.append(shortest.digits, 1);
    }
    const int exponent = shortest.exponent;
    out += exponent < 0 ? "e-" : "e+";
    const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
    // Pads a one-digit power to two digits, so exponent -6 gives "e-06"; longer powers stay as
    // they are.
    if (power.size() < 2) out += '0';
    out += power;
}

// "0.00001", "123456.75".
void AppendPlainForm(const ShortestDigits& shortest, std::string& out) {
    const std::string& digits = shortest.digits;
    if (shortest.exponent < 0) {
        out += "0.";
        // The point itself accounts for one place: exponent -5 needs four zeros, so the digit "1"
        // gives 0.00001.
        out.append(static_cast<std::size_t>(-shortest.exponent - 1), '0');
        out += digits;
        return;
    }
    const auto whole = static_cast<std::size_t>(shortest.exponent) + 1;
    if (digits.size() <= whole) {
        out += digits;
        out.append(whole - digits.size(), '0');
        return;
    }
    // For "12345675" with exponent 5, whole is 6: six digits go before the point and "75" after
    // it.
    out.append(digits, 0, whole);
    out += '.';
    out.append(digits, whole);
}

std::string NonFiniteText(double value) {
    const char* sign = std::signbit(value) ? "-" : "";
    return std::string(sign) + (std::isnan(value) ? "nan" : "inf");
}

}  // namespace

bool IsMissingStoredNumber(double value) {
    return !std::isfinite(value);
}

void CheckStoredScores(const StoredScores& scores, const WorksheetEntries& entries, char decimalSeparator,
                       FieldChecks& checks) {
    for (int i = 0; i < entries.scale->fieldCount; ++i) {
        const auto field = static_cast<std::size_t>(i);
        // A field without a stored number keeps whatever the check of its text found.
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
    // Comes first because the digit routines below expect a finite magnitude.
    if (!std::isfinite(value)) return NonFiniteText(value);
    const double magnitude = std::fabs(value);
    // The magnitude bound also keeps the cast within int64_t. Negative zero passes here too and is
    // written "0".
    if (magnitude < LargestExactWhole && value == std::trunc(value)) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    std::string text = value < 0 ? "-" : "";
    const ShortestDigits shortest = Shortest(magnitude);
    // The upper bound matters for whole numbers from 2^53 up, which skip the integer branch and
    // take an exponent; 0.000001 lies under the lower bound and becomes "1e-06".
    if (magnitude >= LowestPlainMagnitude && magnitude < HighestPlainMagnitude) {
        AppendPlainForm(shortest, text);
    } else {
        AppendExponentForm(shortest, text);
    }
    return text;
}

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    // strtod needs a terminated text, which the range [first, last) need not be.
    const std::string text(first, last);
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    const auto lead = static_cast<unsigned char>(start < text.size() ? text[start] : ' ');
    const bool named = std::isalpha(lead) != 0;  // "inf", "nan"
    // strtod would skip leading blanks and accept a '+' or hexadecimal, so these are refused
    // beforehand. An empty text, or a lone '-', gets the blank as its lead and is refused as well.
    if (!(std::isdigit(lead) || lead == '.' || named) || text.find_first_of("xX") != std::string::npos) {
        return {first, std::errc::invalid_argument};
    }
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    // Carries the offset reached in the copy over to the caller's range, so the returned pointer
    // is valid there.
    const char* const stop = first + (end - text.c_str());
    if (stop == first) return {first, std::errc::invalid_argument};
    // An infinity that was not spelled out means the digits overflowed, as with "1e999"; value is
    // then left unchanged, as from_chars leaves it.
    if (std::isinf(read) && !named) return {stop, std::errc::result_out_of_range};
    value = read;
    return {stop, std::errc()};
#endif
}

}  // namespace varnel
