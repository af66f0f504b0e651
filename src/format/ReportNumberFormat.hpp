// Fixed-width number formatting for the report and the range messages.
#pragma once

#include <cstdint>
#include <string>

namespace varnel {

// value with `decimals` decimals, rounded half away from zero on its decimal
// expansion to 18 significant digits, right-aligned in `width` characters
// (wider values widen the text instead of being cut).
std::string FormatFixed(double value, int width, int decimals, char decimalSeparator);

// A non-negative fraction of whole numbers, numerator / denominator.
struct Fraction {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;  // above 0
};

// The fraction with `decimals` decimals, rounded half away from zero on its
// exact value, laid out as FormatFixed lays out its text; the numerator
// times 10^decimals must fit in 64 bits.
std::string FormatFraction(Fraction value, int width, int decimals, char decimalSeparator);

// "%6d"-style right-aligned integer.
std::string FormatInteger(long long value, int width);

}  // namespace varnel
