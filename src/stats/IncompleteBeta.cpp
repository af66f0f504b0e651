// Regularized incomplete beta function by its continued fraction.
//
// Arithmetic faults (overflow, division by zero, invalid operations) are
// recognised by their non-finite results rather than through the
// floating-point status flags, which the optimiser may move calls around.
// Underflow just yields zero and is no fault.
#include "stats/NumericHelpers.hpp"
#include "stats/SpecialFunctions.hpp"

#include <cmath>
#include <limits>

namespace varnel {
namespace {

constexpr Real Fault = std::numeric_limits<Real>::quiet_NaN();

// x - x is zero for every finite x and NaN otherwise, so one comparison of a
// sum of such differences tells whether all of them were finite.
bool AllFinite(Real a, Real b, Real c, Real d) noexcept {
    return ((a - a) + (b - b)) + ((c - c) + (d - d)) == 0;
}

}  // namespace

Real BetaContinuedFraction(Real x, Real a, Real b) noexcept {
    Real am = 1;
    Real bm = 1;
    Real az = 1;
    const Real qab = a + b;
    const Real qap = a + 1;
    const Real qam = a - 1;
    Real bz = 1 - qab * x / qap;
    if (!std::isfinite(bz)) {
        return Fault;
    }
    for (long m = 1;; ++m) {
        const Real em = static_cast<Real>(m);
        const Real tem = em + em;
        Real d = em * (b - em) * x / ((qam + tem) * (a + tem));
        const Real ap = az + d * am;
        const Real bp = bz + d * bm;
        d = -(a + em) * (qab + em) * x / ((a + tem) * (qap + tem));
        const Real app = ap + d * az;
        const Real bpp = bp + d * bz;
        const Real aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1;
        // A fault anywhere above leaves bpp or one of the quotients non-finite;
        // the stopping test below would then never be met.
        if (!AllFinite(bpp, am, bm, az)) {
            return Fault;
        }
        if (std::fabs(az - aold) < NumericTolerance * std::fabs(az)) {
            return az;
        }
    }
}

Real BetaLogNormaliser(Real a, Real b) noexcept {
    return (LnGamma(a + b) - LnGamma(a)) - LnGamma(b);
}

Real IncompleteBetaWithLogNormaliser(Real x, Real a, Real b, Real logNormaliser) noexcept {
    if (x <= 0) {
        return 0;
    }
    if (x >= 1) {
        return 1;
    }
    // Every fault below (NaN arguments included) turns into the result 1.
    const Real exponent = (logNormaliser + a * std::log(x)) + b * std::log(1 - x);
    if (!std::isfinite(exponent)) {
        return 1;
    }
    const Real bt = std::exp(exponent);
    Real result;
    if (x < (a + 1) / (a + b + 2)) {
        result = bt * BetaContinuedFraction(x, a, b) / a;
    } else {
        result = 1 - bt * BetaContinuedFraction(1 - x, b, a) / b;
    }
    return std::isfinite(result) ? result : 1;
}

Real IncompleteBeta(Real x, Real a, Real b) noexcept {
    // The ends need no normaliser: skip the three log-gammas there.
    if (x <= 0) {
        return 0;
    }
    if (x >= 1) {
        return 1;
    }
    return IncompleteBetaWithLogNormaliser(x, a, b, BetaLogNormaliser(a, b));
}

}  // namespace varnel
