// The distribution classes' common interface. A distribution object may be
// used by one thread at a time; different objects by different threads.
#pragma once

#include <cstdint>

#include "stats/Real.hpp"

namespace varnel {

struct ParameterDescriptor {
    Real value = 0;
    bool integerValued = false;
    Real lowerBound = 0;  // exclusive
    Real upperBound = 0;  // exclusive
};

class Distribution {
public:
    virtual ~Distribution() = default;

    virtual bool setParameters(Real p1, Real p2, Real p3);
    virtual bool inSupport(Real x) const;
    virtual Real density(Real x) const;
    virtual Real pointProbability(Real x) const;
    virtual Real distributionFunction(Real x) const;
    virtual Real intervalProbability(Real from, Real to) const;
    virtual Real quantile(const Real& p) const = 0;
    virtual bool hasMean() const;
    virtual bool hasVariance() const;
    virtual Real mean() const = 0;
    virtual Real variance() const = 0;
    virtual Real standardDeviation() const;
    virtual Real randomDraw() const;

    std::uint8_t parameterCount = 0;
    ParameterDescriptor parameters[3] = {};
    Real supportLow = -2147483647.0L;
    Real supportHigh = 2147483647.0L;

protected:
    Distribution() = default;
    Distribution(const Distribution&) = default;
    Distribution& operator=(const Distribution&) = default;

private:
    void validateParameter(int index) const;
};

// Quantiles by bisection over the distribution function.
class ContinuousDistribution : public Distribution {
public:
    Real quantile(const Real& p) const override;

protected:
    ContinuousDistribution() = default;
};

}  // namespace varnel
