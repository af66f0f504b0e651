// Log-gamma and the regularized incomplete beta function.
#pragma once

#include "stats/Real.hpp"

namespace varnel {

Real LnGamma(Real x) noexcept;
Real BetaContinuedFraction(Real x, Real a, Real b) noexcept;
// Regularized incomplete beta I_x(a, b); never raises, any arithmetic fault gives 1.
Real IncompleteBeta(Real x, Real a, Real b) noexcept;
// The same function with LnGamma(a + b) - LnGamma(a) - LnGamma(b) already
// known. Bit-identical to IncompleteBeta when logNormaliser was evaluated by
// that expression; lets callers that reuse shapes skip the three log-gammas.
Real IncompleteBetaWithLogNormaliser(Real x, Real a, Real b, Real logNormaliser) noexcept;
// LnGamma(a + b) - LnGamma(a) - LnGamma(b), evaluated left to right.
Real BetaLogNormaliser(Real a, Real b) noexcept;

}  // namespace varnel
