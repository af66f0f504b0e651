// Comparisons with a tolerance and the library's plain number format.
#pragma once

#include <string>

#include "stats/Real.hpp"

namespace varnel {

inline constexpr Real NumericTolerance = 5e-12L;
inline constexpr Real WholeNumberLimit = 2147483647.0L;

bool NearlyEqual(Real a, Real b) noexcept;
bool IsWholeNumber(Real x) noexcept;

// Pattern "0.############": at most twelve decimals, no trailing zeros, no
// thousands separators.
std::string FormatNumber(Real x, char decimalSeparator);
// Same, with the decimal separator of the C locale, read once.
std::string FormatNumber(Real x);

}  // namespace varnel
