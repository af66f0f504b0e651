/*
 * Sums the mixture at x term by term, in index order because rounding depends on it; no terms give
 * 0.
 */
#include "engines/PlainMixture.hpp"

namespace varnel {

Real PlainMixtureValue(BetaDistribution& beta, const Mixture& mixture, Real x) {
    const Real divisor = mixture.divisor();
    Real sum = 0;
    for (std::int64_t i = 0; i < mixture.termCount; ++i) {
        const MixtureTerm term = mixture.term(i);
        Real value = 1;
        if (!term.constantOne) {
            // Reshapes the caller's one beta object, so its previous parameters are lost.
            beta.setParameters(term.alpha, term.beta, 0);
            value = beta.distributionFunction(x);
        }
        sum = sum + TermContribution(term.halfWeight, value, divisor);
    }
    return sum;
}

}  // namespace varnel
