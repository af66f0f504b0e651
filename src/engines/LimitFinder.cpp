#include "engines/LimitFinder.hpp"

#include "engines/LimitSearch.hpp"
#include "engines/PlainMixture.hpp"

namespace varnel {

LimitFinder::LimitFinder(EvaluationPath path) : m_path(path), m_beta(0.5L, 0.5L) {}

Real LimitFinder::find(Real target, const Mixture& mixture) {
    if (m_path == EvaluationPath::Fast && PrunedMixture::handles(mixture)) {
        m_pruned.prepare(m_beta, mixture);
        return SearchLimit([&](Real mid) { return m_pruned.targetAtOrAbove({.target = target, .x = mid}); });
    }
    return SearchLimit([&](Real mid) { return target >= PlainMixtureValue(m_beta, mixture, mid); });
}

IntervalLimits LimitFinder::findBoth(const IntervalTargets& targets, const Mixture& mixture) {
    IntervalLimits limits;
    limits.lower = find(targets.low, mixture);
    limits.upper = find(targets.high, mixture);
    return limits;
}

}  // namespace varnel
