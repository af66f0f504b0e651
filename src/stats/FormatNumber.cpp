// Number formatting for argument-check messages: "0.############".
#include "stats/NumericHelpers.hpp"

#include <algorithm>
#include <clocale>
#include <cmath>

#include "stats/DecimalRounding.hpp"

namespace varnel {
namespace {

constexpr int MaxDecimals = 12;

// The integer part, the separator and the fraction without trailing zeros.
std::string LayOut(const DecimalDigits& decimal, char separator) {
    const std::string& digits = decimal.digits;
    if (digits.empty()) {
        return "0";
    }
    const auto count = static_cast<int>(digits.size());
    std::string integerPart(1, '0');
    std::string fraction;
    if (decimal.exponent >= 0) {
        const int integerDigits = decimal.exponent + 1;
        integerPart = digits.substr(0, std::min(integerDigits, count));
        integerPart.append(std::max(integerDigits - count, 0), '0');
        fraction = digits.substr(std::min(integerDigits, count));
    } else {
        fraction = std::string(-decimal.exponent - 1, '0') + digits;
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
    // Real is double in the browser build; a long double holds it exactly.
    const std::string magnitude =
        LayOut(RoundToDecimals(DecimalExpansion(static_cast<long double>(std::fabs(x))), MaxDecimals),
               decimalSeparator);
    // A value that rounds to zero prints without a sign.
    return (x < 0 && magnitude != "0") ? "-" + magnitude : magnitude;
}

std::string FormatNumber(Real x) {
    static const char Separator = CLocaleDecimalSeparator();  // thread-safe, read once
    return FormatNumber(x, Separator);
}

}  // namespace varnel
