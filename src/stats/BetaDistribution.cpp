// The beta distribution on [0, 1].
#include "stats/BetaDistribution.hpp"
#include "stats/SpecialFunctions.hpp"
#include "stats/UniformRandom.hpp"

#include <algorithm>
#include <cmath>

namespace varnel {
namespace {

constexpr Real ShapeUpperBound = 2147483647.0L;
constexpr Real LnFour = 1.386294361119890618834464242916353136L;

void DescribeShape(ParameterDescriptor& descriptor) {
    descriptor.integerValued = false;
    descriptor.lowerBound = 0;
    descriptor.upperBound = ShapeUpperBound;
}

}  // namespace

BetaDistribution::BetaDistribution(Real alpha, Real beta) {
    parameterCount = 2;
    DescribeShape(parameters[0]);
    DescribeShape(parameters[1]);
    setParameters(alpha, beta, 0);
}

bool BetaDistribution::setParameters(Real p1, Real p2, Real p3) {
    // Raises before anything below is touched, so a failure keeps the
    // previous shape, derived fields and support.
    const bool result = Distribution::setParameters(p1, p2, p3);
    alpha = p1;
    beta = p2;
    alphaPlusBeta = p1 + p2;
    logNormaliser = BetaLogNormaliser(p1, p2);
    supportLow = 0;
    supportHigh = 1;
    // Scale of the logistic proposal in the rejection sampler.
    if (p1 > 1 && p2 > 1) {
        drawScale = std::sqrt((2 * p1 * p2 - (p1 + p2)) / ((p1 + p2) - 2));
    } else {
        drawScale = std::min(p1, p2);
    }
    drawShift = p1 + drawScale;
    return result;
}

bool BetaDistribution::inSupport(Real x) const {
    if (x > 0 && x < 1) {
        return true;
    }
    // The ends belong to the support only where the density stays finite.
    return (x == 0 && alpha >= 1) || (x == 1 && beta >= 1);
}

Real BetaDistribution::density(Real x) const {
    if (alpha == 1 && x == 0) {
        return beta;
    }
    if (beta == 1 && x == 1) {
        return alpha;
    }
    if (x <= 0 || x >= 1) {
        return 0;
    }
    return std::exp(((alpha - 1) * std::log(x) + logNormaliser) + (beta - 1) * std::log(1 - x));
}

Real BetaDistribution::distributionFunction(Real x) const {
    if (x <= 0) {
        return 0;
    }
    if (x >= 1) {
        return 1;
    }
    return IncompleteBetaWithLogNormaliser(x, alpha, beta, logNormaliser);
}

Real BetaDistribution::mean() const {
    return alpha / (alpha + beta);
}

Real BetaDistribution::variance() const {
    return mean() * beta / (alpha + beta) / (alpha + beta + 1);
}

// Rejection sampling with a log-logistic proposal (algorithm BA for beta variates).
Real BetaDistribution::randomDraw() const {
    for (;;) {
        const Real u1 = UniformRandom();
        const Real v = std::log(u1 / (1 - u1)) / drawScale;
        const Real w = alpha * std::exp(v);
        const Real lhs = alphaPlusBeta * std::log(alphaPlusBeta / (beta + w)) + drawShift * v - LnFour;
        const Real u2 = UniformRandom();
        const Real rhs = std::log(u1 * u1 * u2);
        if (!(lhs < rhs)) {
            return w / (beta + w);
        }
    }
}

}  // namespace varnel
