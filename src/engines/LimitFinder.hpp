// Runs the limit search over a mixture for one engine call. It owns the
// call's beta object (constructed with (0.5, 0.5), destroyed with the finder)
// and the buffers of the fast path, so engine calls share no state.
//
// The fast path sums a chained mixture from one incomplete beta and decides
// with that wherever its allowance leaves no doubt; a comparison too close
// to call goes to the pruned path, which answers as the plain sum does. Only
// mixtures of large samples, where the pruned path could cost more than a
// whole interval may, are decided by the fast sum alone: there an answer too
// close to call moves the limit by at most one step.
//
// The lower and upper searches of one call halve the same brackets until
// their limits part, so their first midpoints are the same: there the chain
// is walked once for both, also where the two tails have mixtures of their
// own over one chain (the classical engine's).
#pragma once

#include "engines/ChainMixture.hpp"
#include "engines/EvaluationPath.hpp"
#include "engines/IntervalEngines.hpp"
#include "engines/IntervalTargets.hpp"
#include "engines/Mixture.hpp"
#include "engines/PrunedMixture.hpp"

namespace varnel {

class LimitFinder {
public:
    explicit LimitFinder(EvaluationPath path);

    // S(target, M) for the mixture M.
    Real find(Real target, const Mixture& mixture);
    // Both limits of an interval whose two tails share one mixture.
    IntervalLimits findBoth(const IntervalTargets& targets, const Mixture& mixture);
    // Both limits of an interval with a mixture for each tail.
    IntervalLimits findBoth(Real lowTarget, const Mixture& lowerMixture, Real highTarget,
                            const Mixture& upperMixture);

private:
    struct ChainSearch {
        Real target;
        const Mixture& mixture;
        const ChainMixture& chain;  // prepared for the mixture
    };

    bool chainTargetAtOrAbove(const ChainSearch& search, Real x, const ChainMixture::Sum& sum);
    IntervalLimits searchBoth(const ChainSearch& lower, const ChainSearch& upper);

    EvaluationPath m_path;
    BetaDistribution m_beta;
    PrunedMixture m_pruned;
    ChainMixture m_chain;
    ChainMixture m_upperChain;
};

}  // namespace varnel
