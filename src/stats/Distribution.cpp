// Base distribution: validated parameters, support interval and the
// operations every distribution shares.
#include "stats/Distribution.hpp"
#include "stats/ArgumentChecks.hpp"
#include "stats/NumericHelpers.hpp"
#include "stats/UniformRandom.hpp"

#include <cmath>

namespace varnel {
namespace {

// These limits stand for minus and plus infinity: intervalProbability treats a bound at or beyond
// them as open.
constexpr Real UnboundedLow = -2147483647.0L;
constexpr Real UnboundedHigh = 2147483647.0L;

constexpr int UpperBoundMessage = 1303;
constexpr int NoVarianceMessage = 1363;

// Message ids of parameter i (1-based) follow a stride of four.
constexpr int LowerBoundMessage(int i) {
    // Gives 1301, 1305 and 1309 for parameters 1 to 3. CheckBound raises on these when the bound
    // equals the value too, so the lower bound itself is not allowed.
    return 1297 + 4 * i;
}
constexpr int IntegerUpperBoundMessage(int i) {
    return 1299 + 4 * i;
}
constexpr int WholeNumberMessage(int i) {
    return 1300 + 4 * i;
}

}  // namespace

void Distribution::validateParameter(int i) const {
    const ParameterDescriptor& p = parameters[i - 1];
    // Integer-valued parameters get the same lower-bound rule as real ones.
    CheckBound(LowerBoundMessage(i), p.value, p.lowerBound);
    if (p.integerValued) {
        CheckBound(IntegerUpperBoundMessage(i), p.value, p.upperBound);
        CheckCondition(!IsWholeNumber(p.value), WholeNumberMessage(i));
    } else {
        // Real-valued parameters share one id whatever their index. It also raises on equality, so
        // the upper bound is exclusive.
        CheckBound(UpperBoundMessage, p.value, p.upperBound);
    }
}

bool Distribution::setParameters(Real p1, Real p2, Real p3) {
    // Values are stored first because validateParameter reads them from the descriptors. Only the
    // first parameterCount of them are checked.
    parameters[0].value = p1;
    parameters[1].value = p2;
    parameters[2].value = p3;
    for (int i = 1; i <= parameterCount; ++i) {
        validateParameter(i);
    }
    // Resets the support, so a derived class must set its own limits after calling this, as
    // BetaDistribution does with 0 and 1.
    supportLow = UnboundedLow;
    supportHigh = UnboundedHigh;
    return true;
}

bool Distribution::inSupport(Real x) const {
    return supportLow <= x && x <= supportHigh;
}

Real Distribution::density(Real /*x*/) const {
    return 0;
}

Real Distribution::pointProbability(Real /*x*/) const {
    return 0;
}

// distributionFunction and intervalProbability are defined through each
// other here; a concrete class overrides distributionFunction.
Real Distribution::distributionFunction(Real x) const {
    if (x < supportLow) {
        return 0;
    }
    if (x >= supportHigh) {
        return 1;
    }
    return intervalProbability(supportLow, x);
}

// Gives the probability of the closed interval. Subtracting the distribution function at from also
// removes the mass at that point, so pointProbability adds it back: for whole numbers 2 to 4, F(4)
// - F(2) + P(2).
Real Distribution::intervalProbability(Real from, Real to) const {
    if (from < supportLow) {
        from = supportLow;
    }
    if (to > supportHigh) {
        to = supportHigh;
    }
    Real r;
    if (to >= UnboundedHigh) {
        r = 1 - distributionFunction(from) + pointProbability(from);
    } else if (from <= UnboundedLow) {
        r = distributionFunction(to);
    } else {
        r = distributionFunction(to) - distributionFunction(from) + pointProbability(from);
    }
    // Clamps rounding error into 0 to 1; a reversed interval whose difference is negative also
    // gives 0.
    if (r < 0) {
        return 0;
    }
    return r > 1 ? 1 : r;
}

bool Distribution::hasMean() const {
    return true;
}

bool Distribution::hasVariance() const {
    return true;
}

Real Distribution::standardDeviation() const {
    // Checked first, so variance() is not called on a distribution that has none.
    CheckCondition(!hasVariance(), NoVarianceMessage);
    return std::sqrt(variance());
}

Real Distribution::randomDraw() const {
    // Inverse transform: a uniform probability is mapped through the quantile. A subclass may
    // override this with a direct sampler, as BetaDistribution does.
    return quantile(UniformRandom());
}

}  // namespace varnel
