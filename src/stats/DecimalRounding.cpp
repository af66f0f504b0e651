// std::to_chars gives a double's expansion exactly as "%.17e" would and,
// unlike printf, never depends on the process's numeric locale, which a
// windowed program inherits from the user. Standard libraries without a
// floating-point to_chars (the browser build's) take "%.17e", safe there as
// WebAssembly only has the "C" locale. The long double expansion comes from
// printf, whose decimal point may be any text: only its digits are read.
#include "stats/DecimalRounding.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace varnel {
namespace {

// Reads "d.ddd...e±XX" with any decimal point; zero gives no digits.
DecimalDigits ParseScientific(const char* text) {
    DecimalDigits result;
    result.digits.reserve(ExpansionDigits + 1);  // room for a carried digit
    const char* p = text;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            result.digits.push_back(*p);
        }
    }
    if (result.digits.find_first_not_of('0') == std::string::npos) {
        return {};
    }
    result.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    return result;
}

}  // namespace

DecimalDigits DecimalExpansion(double magnitude) {
    char buffer[64];
#if defined(__cpp_lib_to_chars)
    const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude,
                                       std::chars_format::scientific, ExpansionDigits - 1);
    *written.ptr = '\0';
#else
    std::snprintf(buffer, sizeof buffer, "%.*e", ExpansionDigits - 1, magnitude);
#endif
    return ParseScientific(buffer);
}

DecimalDigits DecimalExpansion(long double magnitude) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", ExpansionDigits - 1, magnitude);
    return ParseScientific(buffer);
}

DecimalDigits RoundToDecimals(DecimalDigits expansion, int decimals) {
    std::string& digits = expansion.digits;
    // How many digits have a weight of at least 10^-decimals.
    const int kept = expansion.exponent + 1 + decimals;
    if (kept < 0) {
        return {};  // below a tenth of the last kept place: rounds to zero
    }
    const auto cut = static_cast<std::size_t>(kept);
    if (cut >= digits.size()) {
        return expansion;
    }
    const bool roundUp = digits[cut] >= '5';
    digits.resize(cut);
    if (!roundUp) {
        return digits.empty() ? DecimalDigits{} : expansion;
    }
    std::size_t i = cut;
    while (i > 0 && digits[i - 1] == '9') {
        digits[--i] = '0';
    }
    if (i > 0) {
        ++digits[i - 1];
    } else {
        digits.insert(0, 1, '1');
        ++expansion.exponent;
    }
    return expansion;
}

}  // namespace varnel
