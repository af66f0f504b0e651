// The beta distribution on [0, 1].
#include "stats/distrib.hpp"

#include <algorithm>
#include <cmath>

namespace varnel {
namespace {

constexpr Real ShapeUpperBound = 2147483647.0L;
constexpr Real LnFour = 1.386294361119890618834464242916353136L;

void DescribeShape(ParameterDescriptor& descriptor)
{
    descriptor.IntegerValued = false;
    descriptor.LowerBound = 0;
    descriptor.UpperBound = ShapeUpperBound;
}

}  // namespace

tBeta_distribution::tBeta_distribution(Real alpha, Real beta)
{
    ParameterCount = 2;
    DescribeShape(Parameters[0]);
    DescribeShape(Parameters[1]);
    SetParameters(alpha, beta, 0);
}

bool tBeta_distribution::SetParameters(Real p1, Real p2, Real p3)
{
    // Raises before anything below is touched, so a failure keeps the
    // previous shape, derived fields and support.
    const bool result = tDistribution::SetParameters(p1, p2, p3);
    Alpha = p1;
    Beta = p2;
    AlphaPlusBeta = p1 + p2;
    LogNormaliser = BetaLogNormaliser(p1, p2);
    SupportLow = 0;
    SupportHigh = 1;
    // Scale of the logistic proposal in the rejection sampler.
    if (p1 > 1 && p2 > 1) {
        DrawScale = std::sqrt((2 * p1 * p2 - (p1 + p2)) / ((p1 + p2) - 2));
    } else {
        DrawScale = std::min(p1, p2);
    }
    DrawShift = p1 + DrawScale;
    return result;
}

bool tBeta_distribution::InSupport(Real x) const
{
    if (x > 0 && x < 1) {
        return true;
    }
    // The ends belong to the support only where the density stays finite.
    return (x == 0 && Alpha >= 1) || (x == 1 && Beta >= 1);
}

Real tBeta_distribution::Density(Real x) const
{
    if (Alpha == 1 && x == 0) {
        return Beta;
    }
    if (Beta == 1 && x == 1) {
        return Alpha;
    }
    if (x <= 0 || x >= 1) {
        return 0;
    }
    return std::exp(((Alpha - 1) * std::log(x) + LogNormaliser) + (Beta - 1) * std::log(1 - x));
}

Real tBeta_distribution::DistributionFunction(Real x) const
{
    if (x <= 0) {
        return 0;
    }
    if (x >= 1) {
        return 1;
    }
    return IncompleteBetaWithLogNormaliser(x, Alpha, Beta, LogNormaliser);
}

Real tBeta_distribution::Mean() const
{
    return Alpha / (Alpha + Beta);
}

Real tBeta_distribution::Variance() const
{
    return Mean() * Beta / (Alpha + Beta) / (Alpha + Beta + 1);
}

// Rejection sampling with a log-logistic proposal (algorithm BA for beta variates).
Real tBeta_distribution::RandomDraw() const
{
    for (;;) {
        const Real u1 = UniformRandom();
        const Real v = std::log(u1 / (1 - u1)) / DrawScale;
        const Real w = Alpha * std::exp(v);
        const Real lhs = AlphaPlusBeta * std::log(AlphaPlusBeta / (Beta + w)) + DrawShift * v - LnFour;
        const Real u2 = UniformRandom();
        const Real rhs = std::log(u1 * u1 * u2);
        if (!(lhs < rhs)) {
            return w / (Beta + w);
        }
    }
}

}  // namespace varnel
