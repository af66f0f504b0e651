// The mixture summed from one incomplete beta and a running product.
//
// Along the engines' mixtures the terms form a chain: each has alpha one more
// and beta one less than the one before, with the same weight. Two neighbours
// of a chain differ by a closed form,
//   I_x(a, b) - I_x(a + 1, b - 1) = x^a (1 - x)^(b - 1) / (a B(a, b)),
// and consecutive differences by the factor x (b - 1) / ((1 - x) (a + 1)).
// So the whole chain follows from one of its end terms plus the differences,
// walked from their peak outwards until they no longer count, and so does
// its other end term. An outer term that continues the chain, or repeats its
// end shape, with a weight of its own (mid-p's half-weight ends) joins the
// chain with a correction of its end's weight. Other odd terms at either end
// are evaluated one by one. The cost no longer grows with the number of
// terms, only with the spread of the differences.
//
// The sum is not the plain in-order sum bit for bit: it comes with an
// allowance that bounds its distance from the exact mixture, and a caller
// decides on the exact path where that is not enough. Where the allowance
// leaves room for it by orders of magnitude, the differences are summed in
// double precision.
#pragma once

#include <cstdint>
#include <vector>

#include "engines/Mixture.hpp"
#include "stats/BetaDistribution.hpp"

namespace varnel {

class ChainMixture {
public:
    // The terms' shapes are checked through beta.setParameters where a plain
    // evaluation would check them: the odd terms and both ends of the chain
    // (the shape bounds are an interval, so the inner terms pass with the
    // ends). False when the mixture is not a chain with at most one odd term
    // at each end, or a shape fails its check: the caller then takes the
    // term-by-term paths, which raise in summation order as before.
    bool prepare(BetaDistribution& beta, const Mixture& mixture);

    struct Sum {
        Real value;      // the mixture, weights divided as in the plain sum
        Real allowance;  // bounds |value - exact mixture|; infinite after a fault
    };
    // The chain's terms at one point, each with the room its exact value has.
    struct Walk {
        Sum all;    // of the unweighted terms
        Sum first;  // the first term alone
        Sum last;
    };

    // The mixture last prepared at 0 < x < 1.
    Sum sum(Real x) const { return sum(x, walk(x)); }
    // The same from the walk of its chain at x, which a mixture sharing the
    // chain may have taken.
    Sum sum(Real x, const Walk& terms) const;
    Walk walk(Real x) const;
    // Of all the terms, divided as in the plain sum.
    Real totalWeight() const;

    // Widens the chains of two prepared mixtures to the one that covers
    // both, where each lies inside it but for an end term of its own weight,
    // so that one walk serves both (the classical engine's two tails). False,
    // and neither changed, where they do not fit.
    static bool shareChain(ChainMixture& one, ChainMixture& other);

private:
    struct OddTerm {
        Real alpha = 0;
        Real beta = 0;
        Real logNormaliser = 0;
        Real weight = 0;
        bool constantOne = false;
    };
    struct Chain {
        Real alpha = 0;  // of its first term
        Real beta = 0;
        Real weight = 0;  // of each term
        std::int64_t length = 0;
        Real firstLogNormaliser = 0;
        Real lastLogNormaliser = 0;
        // Added to the weight of the first and of the last term.
        Real firstCorrection = 0;
        Real lastCorrection = 0;
        // alpha + beta, and the part of the peak difference's exponent it
        // brings: (a + b) (log(a + b) + 1).
        double shapeSum = 0;
        double shapeMagnitude = 0;
    };
    template <class Float>
    void walkDifferences(Real x, std::int64_t peak, Float peakDifference, Float& fromLast,
                         Float& total) const;

    std::vector<OddTerm> m_oddTerms;
    Chain m_chain;
};

}  // namespace varnel
