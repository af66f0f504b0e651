// The mixture evaluated term by term through the distribution object, exactly
// as written: the reference the fast path must match bit for bit.
#pragma once

#include "engines/Mixture.hpp"
#include "stats/BetaDistribution.hpp"

namespace varnel {

Real PlainMixtureValue(BetaDistribution& beta, const Mixture& mixture, Real x);

}  // namespace varnel
