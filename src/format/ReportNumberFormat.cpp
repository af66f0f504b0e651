// printf rounds the exact binary value with ties to even, so 2.5 would print
// as 2 and 0.125 as 0.12. The report rounds half away from zero on the
// decimal expansion to 18 significant digits instead, with the library's
// decimal rounding.
#include "format/ReportNumberFormat.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "stats/DecimalRounding.hpp"

namespace varnel {
namespace {

std::string PadLeft(std::string text, int width) {
    const auto wanted = static_cast<std::size_t>(width);
    if (text.size() < wanted) text.insert(0, wanted - text.size(), ' ');
    return text;
}

// The digits of the rounded value scaled by 10^decimals: an unsigned integer
// as a decimal string without leading zeros ("0" for zero).
std::string ScaledDigits(const DecimalDigits& rounded, int decimals) {
    if (rounded.digits.empty()) return "0";
    const int places = rounded.exponent + 1 + decimals;
    std::string digits = rounded.digits;
    return digits.append(static_cast<std::size_t>(places) - digits.size(), '0');
}

// Scaled digits as the fixed-point text: the separator before the last
// `decimals` digits, a leading zero where needed, right-aligned in `width`.
std::string LaidOutFixed(std::string digits, bool negative, int width, int decimals, char decimalSeparator) {
    if (static_cast<int>(digits.size()) <= decimals) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    std::string text = std::move(digits);
    if (decimals > 0) text.insert(text.size() - static_cast<std::size_t>(decimals), 1, decimalSeparator);
    if (negative) text.insert(0, 1, '-');
    return PadLeft(std::move(text), width);
}

}  // namespace

std::string FormatFixed(double value, int width, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
        return buffer;
    }
    std::string digits =
        ScaledDigits(RoundToDecimals(DecimalExpansion(std::fabs(value)), decimals), decimals);
    const bool negative = std::signbit(value) && digits != "0";  // no "-0.000"
    return LaidOutFixed(std::move(digits), negative, width, decimals, decimalSeparator);
}

std::string FormatFraction(Fraction value, int width, int decimals, char decimalSeparator) {
    std::int64_t scaled = value.numerator;
    for (int i = 0; i < decimals; ++i) scaled *= 10;
    std::int64_t quotient = scaled / value.denominator;
    // Half away from zero: a remainder of half the denominator or more rounds up.
    if (2 * (scaled % value.denominator) >= value.denominator) ++quotient;
    return LaidOutFixed(std::to_string(quotient), false, width, decimals, decimalSeparator);
}

std::string FormatInteger(long long value, int width) {
    return PadLeft(std::to_string(value), width);
}

}  // namespace varnel
