// The beta distribution that the interval engines invert.
#pragma once

#include "stats/Distribution.hpp"

namespace varnel {

class BetaDistribution final : public ContinuousDistribution {
public:
    BetaDistribution(Real alpha, Real beta);

    bool setParameters(Real p1, Real p2, Real p3) override;
    bool inSupport(Real x) const override;
    Real density(Real x) const override;
    Real distributionFunction(Real x) const override;
    Real mean() const override;
    Real variance() const override;
    Real randomDraw() const override;

    // Copies of the first two parameters; the four fields below are derived from them. Change the
    // shape through setParameters, since assigning alpha or beta directly leaves the normaliser
    // and the sampler's constants stale.
    Real alpha = 0;
    Real beta = 0;
    Real logNormaliser = 0;
    Real alphaPlusBeta = 0;
    Real drawScale = 0;
    Real drawShift = 0;
};

}  // namespace varnel
