// Quantile search of a continuous distribution: bracket the quantile around
// the centre, then a Newton iteration that falls back to bisection whenever
// the Newton step would leave the bracket.
#include "stats/distrib.hpp"

#include <cmath>

namespace varnel {
namespace {

constexpr int ProbabilityBelowZeroMessage = 1302;
constexpr int ProbabilityAboveOneMessage = 1315;
// Half-width of the first bracket, in standard deviations, and the fallback
// half-width for distributions without a variance.
constexpr Real BracketDeviations = 2;
constexpr Real FallbackHalfWidth = 8;
// Each expansion of the bracket moves its end this many times further out.
constexpr Real ExpansionFactor = 8;

}  // namespace

Real tContinuous_distribution::Quantile(const Real& p) const
{
    CheckBound(ProbabilityBelowZeroMessage, p, 0);
    if (NearlyEqual(p, 0)) {
        return SupportLow;
    }
    CheckBound(ProbabilityAboveOneMessage, p, 1);
    if (NearlyEqual(p, 1)) {
        return SupportHigh;
    }
    Real lo = SupportLow;
    Real hi = SupportHigh;
    const Real c = HasMean() ? Mean() : (lo + hi) / 2;
    const Real w = HasVariance() ? BracketDeviations * StandardDeviation() : FallbackHalfWidth;
    if (hi > c + w) {
        hi = c + w;
    }
    if (lo < c - w) {
        lo = c - w;
    }
    while (DistributionFunction(hi) < p) {
        lo = hi;
        hi = c + ExpansionFactor * (hi - c);
        if (hi > SupportHigh) {
            hi = SupportHigh;
        }
    }
    while (DistributionFunction(lo) > p) {
        hi = lo;
        lo = c + ExpansionFactor * (lo - c);
        if (lo < SupportLow) {
            lo = SupportLow;
        }
    }
    Real x = (lo + hi) / 2;
    Real xOld;
    do {
        const Real f = DistributionFunction(x) - p;
        const Real d = Density(x);
        xOld = x;
        if (f <= 0) {
            lo = x;
        }
        if (f >= 0) {
            hi = x;
        }
        if ((hi - lo) * d > std::fabs(2 * f)) {
            x = x - f / d;
        } else {
            x = (lo + hi) / 2;
        }
    } while (!(std::fabs(x - xOld) < NumericTolerance));
    return x;
}

}  // namespace varnel
