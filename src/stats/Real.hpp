// The real type of every statistical computation.
#pragma once

#include <limits>

namespace varnel {

// Extended precision: the engines rely on the x87 80-bit format.
using Real = long double;
static_assert(std::numeric_limits<Real>::digits == 64,
              "the statistical library needs a long double with a 64-bit significand");

}  // namespace varnel
