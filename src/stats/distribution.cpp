// Base distribution: validated parameters, support interval and the
// operations every distribution shares.
#include "stats/distrib.hpp"

#include <cmath>

namespace varnel {
namespace {

// These limits stand for an open end: IntervalProbability compares against them, so they must
// equal the default SupportLow and SupportHigh of tDistribution.
constexpr Real UnboundedLow = -2147483647.0L;
constexpr Real UnboundedHigh = 2147483647.0L;

constexpr int UpperBoundMessage = 1303;
constexpr int NoVarianceMessage = 1363;

// Message ids of parameter i (1-based) follow a stride of four.
constexpr int LowerBoundMessage(int i) { return 1297 + 4 * i; }
// Parameter 2, for example, gets 1305 for its lower bound, 1307 here and 1308 for a value that is
// not whole.
constexpr int IntegerUpperBoundMessage(int i) { return 1299 + 4 * i; }
constexpr int WholeNumberMessage(int i) { return 1300 + 4 * i; }

}  // namespace

void tDistribution::ValidateParameter(int i) const
{
    const ParameterDescriptor& p = Parameters[i - 1];
    // Integer-valued parameters get the same lower-bound rule as real ones.
    CheckBound(LowerBoundMessage(i), p.Value, p.LowerBound);
    if (p.IntegerValued) {
        CheckBound(IntegerUpperBoundMessage(i), p.Value, p.UpperBound);
        CheckCondition(!IsWholeNumber(p.Value), WholeNumberMessage(i));
    } else {
        CheckBound(UpperBoundMessage, p.Value, p.UpperBound);
    }
}

// The values are stored first because ValidateParameter reads them from Parameters; only the first
// ParameterCount are checked. A failed check raises before the support is reset. An override must
// set its own support after this call, which opens both ends.
bool tDistribution::SetParameters(Real p1, Real p2, Real p3)
{
    Parameters[0].Value = p1;
    Parameters[1].Value = p2;
    Parameters[2].Value = p3;
    for (int i = 1; i <= ParameterCount; ++i) {
        ValidateParameter(i);
    }
    SupportLow = UnboundedLow;
    SupportHigh = UnboundedHigh;
    return true;
}

bool tDistribution::InSupport(Real x) const
{
    return SupportLow <= x && x <= SupportHigh;
}

Real tDistribution::Density(Real /*x*/) const
{
    return 0;
}

Real tDistribution::PointProbability(Real /*x*/) const
{
    return 0;
}

// DistributionFunction and IntervalProbability are defined through each
// other here; a concrete class overrides DistributionFunction.
Real tDistribution::DistributionFunction(Real x) const
{
    // Strictly below: at x == SupportLow a point mass on that end still has to count.
    if (x < SupportLow) {
        return 0;
    }
    if (x >= SupportHigh) {
        return 1;
    }
    return IntervalProbability(SupportLow, x);
}

Real tDistribution::IntervalProbability(Real from, Real to) const
{
    if (from < SupportLow) {
        from = SupportLow;
    }
    if (to > SupportHigh) {
        to = SupportHigh;
    }
    Real r;
    if (to >= UnboundedHigh) {
        r = 1 - DistributionFunction(from) + PointProbability(from);
    } else if (from <= UnboundedLow) {
        r = DistributionFunction(to);
    } else {
        r = DistributionFunction(to) - DistributionFunction(from) + PointProbability(from);
    }
    // Reversed bounds make the difference negative and end here as 0.
    if (r < 0) {
        return 0;
    }
    return r > 1 ? 1 : r;
}

bool tDistribution::HasMean() const
{
    return true;
}

bool tDistribution::HasVariance() const
{
    return true;
}

Real tDistribution::StandardDeviation() const
{
    CheckCondition(!HasVariance(), NoVarianceMessage);
    return std::sqrt(Variance());
}

// Inverse transform: a uniform number serves as the probability whose quantile is returned. Each
// call advances the shared generator state.
Real tDistribution::RandomDraw() const
{
    return Quantile(UniformRandom());
}

}  // namespace varnel
