#include "engines/LimitFinder.hpp"

#include "engines/LimitSearch.hpp"
#include "engines/PlainMixture.hpp"

namespace varnel {

LimitFinder::LimitFinder(EvaluationPath path) : path_(path), beta_(0.5L, 0.5L) {}

Real LimitFinder::Find(Real target, const Mixture& mixture)
{
    if (path_ == EvaluationPath::Fast && PrunedMixture::Handles(mixture)) {
        pruned_.Prepare(beta_, mixture);
        return SearchLimit([&](Real mid) { return pruned_.TargetAtOrAbove(target, mid); });
    }
    return SearchLimit([&](Real mid) { return target >= PlainMixtureValue(beta_, mixture, mid); });
}

}  // namespace varnel
