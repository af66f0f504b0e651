// Runs the limit search over a mixture for one engine call. It owns the
// call's beta object (constructed with (0.5, 0.5), destroyed with the finder)
// and the buffers of the fast path, so engine calls share no state.
#pragma once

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

private:
    EvaluationPath m_path;
    BetaDistribution m_beta;
    PrunedMixture m_pruned;
};

}  // namespace varnel
