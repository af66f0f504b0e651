// printf rounds the exact binary value with ties to even, so 2.5 would print
// as 2 and 0.125 as 0.12. The report rounds half away from zero on the decimal
// expansion to 18 significant digits instead. std::to_chars gives that
// expansion exactly (as "%.17e" would) and, unlike printf, never depends on
// the process's numeric locale, which a windowed program inherits from the user.
// Standard libraries without a floating-point to_chars (the browser build's)
// take "%.17e", safe there as WebAssembly only has the "C" locale.
#include "format/ReportNumberFormat.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace varnel {
namespace {

constexpr int SignificantDigits = 18;

std::string PadLeft(std::string text, int width) {
    const auto wanted = static_cast<std::size_t>(width);
    if (text.size() < wanted) text.insert(0, wanted - text.size(), ' ');
    return text;
}

// The digits of |value| scaled by 10^decimals, rounded half away from zero:
// an unsigned integer as a decimal string without leading zeros ("0" for zero).
std::string ScaledRoundedDigits(double value, int decimals) {
    char buffer[64];
#if defined(__cpp_lib_to_chars)
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, SignificantDigits - 1);
    const std::string text(buffer, written.ptr);  // d.ddddddddddddddddde±XX
#else
    std::snprintf(buffer, sizeof buffer, "%.*e", SignificantDigits - 1, std::fabs(value));
    const std::string text(buffer);
#endif
    std::string digits = text.substr(0, 1) + text.substr(2, SignificantDigits - 1);
    const int exponent = std::stoi(text.substr(text.find('e') + 1));

    // How many of the digits stand before the rounding position.
    const int kept = exponent + 1 + decimals;
    if (kept < 0) return "0";
    if (kept >= SignificantDigits)
        return digits.append(static_cast<std::size_t>(kept - SignificantDigits), '0');

    const auto cut = static_cast<std::size_t>(kept);
    const bool roundUp = digits[cut] >= '5';
    digits.resize(cut);
    if (roundUp) {
        std::size_t i = cut;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i > 0)
            ++digits[i - 1];
        else
            digits.insert(0, 1, '1');
    }
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

}  // namespace

std::string FormatFixed(double value, int width, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
        return buffer;
    }
    std::string digits = ScaledRoundedDigits(value, decimals);
    const bool negative = std::signbit(value) && digits != "0";  // no "-0.000"
    if (static_cast<int>(digits.size()) <= decimals) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    std::string text = digits;
    if (decimals > 0) text.insert(text.size() - static_cast<std::size_t>(decimals), 1, decimalSeparator);
    if (negative) text.insert(0, 1, '-');
    return PadLeft(std::move(text), width);
}

std::string FormatInteger(long long value, int width) {
    return PadLeft(std::to_string(value), width);
}

}  // namespace varnel
