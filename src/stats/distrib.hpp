// Statistical library: special functions, argument checks, the pseudo-random
// generator and the distribution classes that the interval engines invert.
// Everything except the generator may be used from several threads at once
// (distribution objects each by one thread); the generator state is shared.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace varnel {

// Extended precision: the engines rely on the x87 80-bit format.
using Real = long double;
static_assert(std::numeric_limits<Real>::digits == 64,
              "the statistical library needs a long double with a 64-bit significand");

// ---------------------------------------------------------------------------
// Numeric helpers

inline constexpr Real NumericTolerance = 5e-12L;
inline constexpr Real WholeNumberLimit = 2147483647.0L;

bool NearlyEqual(Real a, Real b) noexcept;
bool IsWholeNumber(Real x) noexcept;

// Pattern "0.############": at most twelve decimals, no trailing zeros, no
// thousands separators.
std::string FormatNumber(Real x, char decimalSeparator);
// Same, with the decimal separator of the C locale, read once.
std::string FormatNumber(Real x);

// ---------------------------------------------------------------------------
// Argument checks

class EArgumentError : public std::runtime_error {
public:
    explicit EArgumentError(const std::string& message) : std::runtime_error(message) {}
};

// Raises EArgumentError with the text of messageId when failed is true.
bool CheckCondition(bool failed, int messageId);
// Raises EArgumentError with the text of messageId followed by the formatted
// bound when the bound relation listed for messageId holds; ids without a
// bound relation never raise.
bool CheckBound(int messageId, Real v, Real bound);

// ---------------------------------------------------------------------------
// Special functions

Real LnGamma(Real xx) noexcept;
Real BetaContinuedFraction(Real x, Real a, Real b) noexcept;
// Regularized incomplete beta I_x(a, b); never raises, any arithmetic fault gives 1.
Real IncompleteBeta(Real x, Real a, Real b) noexcept;
// The same function with LnGamma(a + b) - LnGamma(a) - LnGamma(b) already
// known. Bit-identical to IncompleteBeta when logNormaliser was evaluated by
// that expression; lets callers that reuse shapes skip the three log-gammas.
Real IncompleteBetaWithLogNormaliser(Real x, Real a, Real b, Real logNormaliser) noexcept;
// LnGamma(a + b) - LnGamma(a) - LnGamma(b), evaluated left to right.
Real BetaLogNormaliser(Real a, Real b) noexcept;

// ---------------------------------------------------------------------------
// Pseudo-random generator (combined multiplicative congruential)

inline constexpr std::int32_t InitialSeed1 = 897183450;
inline constexpr std::int32_t InitialSeed2 = 1841323562;

struct GeneratorSeeds {
    std::int32_t seed1 = InitialSeed1;
    std::int32_t seed2 = InitialSeed2;
};

// The library-wide generator state, seeded with the fixed start values.
GeneratorSeeds& RandomGeneratorState() noexcept;
Real UniformRandom() noexcept;

// ---------------------------------------------------------------------------
// Distribution classes

struct ParameterDescriptor {
    Real Value = 0;
    bool IntegerValued = false;
    Real LowerBound = 0;  // exclusive
    Real UpperBound = 0;  // exclusive
};

class tDistribution {
public:
    virtual ~tDistribution() = default;

    virtual bool SetParameters(Real p1, Real p2, Real p3);
    virtual bool InSupport(Real x) const;
    virtual Real Density(Real x) const;
    virtual Real PointProbability(Real x) const;
    virtual Real DistributionFunction(Real x) const;
    virtual Real IntervalProbability(Real from, Real to) const;
    virtual Real Quantile(const Real& p) const = 0;
    virtual bool HasMean() const;
    virtual bool HasVariance() const;
    virtual Real Mean() const = 0;
    virtual Real Variance() const = 0;
    virtual Real StandardDeviation() const;
    virtual Real RandomDraw() const;

    std::uint8_t ParameterCount = 0;
    ParameterDescriptor Parameters[3] = {};
    Real SupportLow = -2147483647.0L;
    Real SupportHigh = 2147483647.0L;

protected:
    tDistribution() = default;
    tDistribution(const tDistribution&) = default;
    tDistribution& operator=(const tDistribution&) = default;

private:
    void ValidateParameter(int i) const;
};

class tContinuous_distribution : public tDistribution {
public:
    Real Quantile(const Real& p) const override;

protected:
    tContinuous_distribution() = default;
};

class tBeta_distribution final : public tContinuous_distribution {
public:
    tBeta_distribution(Real alpha, Real beta);

    bool SetParameters(Real p1, Real p2, Real p3) override;
    bool InSupport(Real x) const override;
    Real Density(Real x) const override;
    Real DistributionFunction(Real x) const override;
    Real Mean() const override;
    Real Variance() const override;
    Real RandomDraw() const override;

    Real Alpha = 0;
    Real Beta = 0;
    Real LogNormaliser = 0;
    Real AlphaPlusBeta = 0;
    Real DrawScale = 0;
    Real DrawShift = 0;
};

}  // namespace varnel
