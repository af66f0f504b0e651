// Decimal rounding on a value's decimal expansion, shared by the library's
// messages and the report's numbers. Both round half away from zero on the
// first 18 significant digits, so 2.5 gives 3 and 0.125 gives 0.13 where
// printf, which rounds the exact binary value with ties to even, gives 2 and
// 0.12.
#pragma once

#include <string>

namespace varnel {

// How many significant digits the expansion keeps before any rounding.
inline constexpr int ExpansionDigits = 18;

// Significant decimal digits without a point, the first of weight
// 10^exponent. No digits stand for zero.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// The first ExpansionDigits significant digits of a finite, non-negative
// value, correctly rounded from its binary value (as "%.17e" prints them)
// and independent of the process's numeric locale.
DecimalDigits DecimalExpansion(double magnitude);
DecimalDigits DecimalExpansion(long double magnitude);

// Rounds half away from zero so that no digit of weight below 10^-decimals
// remains (decimals >= 0). A run of nines carries into the digit before it,
// or into a new leading digit: 9.9995 to three decimals is 10.000.
DecimalDigits RoundToDecimals(DecimalDigits expansion, int decimals);

}  // namespace varnel
