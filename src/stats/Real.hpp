// The real type of every statistical computation.
#pragma once

#include <limits>

namespace varnel {

#ifdef VARNEL_REAL_DOUBLE
// The browser build: WebAssembly has no 80-bit format, and its long double is
// a software quad some fifty times slower. Its conversion tables equal the
// native ones byte for byte (the browser tests compare them all).
using Real = double;
#else
// Extended precision: the engines rely on the x87 80-bit format.
using Real = long double;
static_assert(std::numeric_limits<Real>::digits == 64,
              "the statistical library needs a long double with a 64-bit significand");
#endif

}  // namespace varnel
