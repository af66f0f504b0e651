// quantile search of a continuous distribution: bracket the quantile around
// the centre, then a Newton iteration that falls back to bisection whenever
// the Newton step would leave the bracket.
#include "stats/ArgumentChecks.hpp"
#include "stats/Distribution.hpp"
#include "stats/NumericHelpers.hpp"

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

Real ContinuousDistribution::quantile(const Real& p) const {
    CheckBound(ProbabilityBelowZeroMessage, p, 0);
    if (NearlyEqual(p, 0)) {
        return supportLow;
    }
    CheckBound(ProbabilityAboveOneMessage, p, 1);
    if (NearlyEqual(p, 1)) {
        return supportHigh;
    }
    Real lo = supportLow;
    Real hi = supportHigh;
    const Real c = hasMean() ? mean() : (lo + hi) / 2;
    const Real w = hasVariance() ? BracketDeviations * standardDeviation() : FallbackHalfWidth;
    if (hi > c + w) {
        hi = c + w;
    }
    if (lo < c - w) {
        lo = c - w;
    }
    while (distributionFunction(hi) < p) {
        lo = hi;
        hi = c + ExpansionFactor * (hi - c);
        if (hi > supportHigh) {
            hi = supportHigh;
        }
    }
    while (distributionFunction(lo) > p) {
        hi = lo;
        lo = c + ExpansionFactor * (lo - c);
        if (lo < supportLow) {
            lo = supportLow;
        }
    }
    Real x = (lo + hi) / 2;
    Real xOld;
    do {
        const Real f = distributionFunction(x) - p;
        const Real d = density(x);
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
