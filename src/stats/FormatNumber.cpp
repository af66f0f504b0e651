// Number formatting for argument-check messages: "0.############".
#include "stats/NumericHelpers.hpp"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace varnel {
namespace {

constexpr int MaxDecimals = 12;
// Significant digits taken from the binary value before the decimal rounding.
constexpr int SignificantDigits = 18;

struct DecimalDigits {
    char digits[SignificantDigits + 1] = {};  // leading digit first, no point
    int exponent = 0;                         // value = d.ddd... * 10^exponent
};

DecimalDigits ToDecimal(Real magnitude) {
    char buffer[64];
    // %Le takes a long double whatever Real is.
    std::snprintf(buffer, sizeof buffer, "%.*Le", SignificantDigits - 1, static_cast<long double>(magnitude));
    DecimalDigits result;
    int n = 0;
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            result.digits[n++] = *p;
        }
    }
    result.exponent = std::atoi(p + 1);
    return result;
}

// Rounds half away from zero so that at most MaxDecimals decimals remain, and
// writes the integer part, the separator and the fraction without trailing zeros.
std::string FormatMagnitude(Real magnitude, char separator) {
    const DecimalDigits decimal = ToDecimal(magnitude);
    // digit i has weight 10^(exponent - i); keep the digits of weight >= 10^-12
    const int kept = decimal.exponent + 1 + MaxDecimals;
    if (kept < 0) {
        return "0";
    }
    std::string digits(decimal.digits, SignificantDigits);
    int exponent = decimal.exponent;
    if (kept < SignificantDigits) {
        const bool roundUp = digits[kept] >= '5';
        digits.resize(kept);
        if (roundUp) {
            int i = kept - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i--] = '0';
            }
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
    }
    // digits now holds the significant digits, the first of weight 10^exponent
    const auto count = static_cast<int>(digits.size());
    std::string integerPart(1, '0');
    std::string fraction;
    if (exponent >= 0) {
        const int integerDigits = exponent + 1;
        integerPart = digits.substr(0, std::min(integerDigits, count));
        integerPart.append(std::max(integerDigits - count, 0), '0');
        fraction = digits.substr(std::min(integerDigits, count));
    } else {
        fraction = std::string(-exponent - 1, '0') + digits;
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return fraction.empty() ? integerPart : integerPart + separator + fraction;
}

char CLocaleDecimalSeparator() {
    const char* point = std::localeconv()->decimal_point;
    return (point != nullptr && point[0] != '\0') ? point[0] : '.';
}

}  // namespace

std::string FormatNumber(Real x, char decimalSeparator) {
    if (std::isnan(x)) {
        return "NAN";
    }
    if (std::isinf(x)) {
        return x < 0 ? "-INF" : "INF";
    }
    const std::string magnitude = FormatMagnitude(std::fabs(x), decimalSeparator);
    // A value that rounds to zero prints without a sign.
    return (x < 0 && magnitude != "0") ? "-" + magnitude : magnitude;
}

std::string FormatNumber(Real x) {
    static const char Separator = CLocaleDecimalSeparator();  // thread-safe, read once
    return FormatNumber(x, Separator);
}

}  // namespace varnel
