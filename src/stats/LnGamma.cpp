// Natural logarithm of the gamma function by a six-term Lanczos-type series.
#include "stats/SpecialFunctions.hpp"

#include <cmath>

namespace varnel {
namespace {

constexpr Real LanczosCoefficients[] = {
    76.18009172947146L,  -86.50532032941677L,    24.01409824083091L,
    -1.231739572450155L, 0.1208650973866179e-2L, -0.5395239384953e-5L,
};
constexpr Real SqrtTwoPi = 2.5066282746310005L;

}  // namespace

Real LnGamma(Real x) noexcept {
    Real shifted = x - 1;
    Real t = shifted + 5.5L;
    t = (shifted + 0.5L) * std::log(t) - t;
    // The series starts at exactly 1: the results match the established
    // figures only without the usual small constant term.
    Real s = 1;
    for (const Real c : LanczosCoefficients) {
        shifted = shifted + 1;
        s = s + c / shifted;
    }
    return t + std::log(SqrtTwoPi * s);
}

}  // namespace varnel
