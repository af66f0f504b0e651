// A mixture of beta distribution functions: the quantity whose quantiles the
// interval engines search for. Each engine only says what its terms are.
#pragma once

#include <cstdint>

#include "engines/IntervalEngines.hpp"
#include "stats/Real.hpp"

namespace varnel {

struct MixtureTerm {
    Real alpha = 0;
    Real beta = 0;
    bool halfWeight = false;
    // A distribution function that is 1 everywhere; no beta is evaluated.
    bool constantOne = false;
};

// Term `index` of a mixture of `termCount` terms, in summation order. The
// engines' terms other than the first and the last form a chain (each has
// alpha one more and beta one less than the one before, and the same weight);
// the fast path relies on that and checks it at the chain's ends.
using TermMaker = MixtureTerm (*)(const EngineInput& counts, std::int64_t index, std::int64_t termCount);

struct Mixture {
    EngineInput counts;
    std::int64_t termCount;
    TermMaker maker;

    MixtureTerm term(std::int64_t index) const { return maker(counts, index, termCount); }
    // Every term is divided by this (the number of ways to split the tied cases).
    Real divisor() const { return counts.countAt + 1; }
};

// Number of terms j = 0, 1, ..., K, where K is `at` rounded to the nearest
// whole number; 0 when K is negative or undefined.
std::int64_t TiedCaseTerms(Real at);

// What one term adds to the running sum. Every evaluation path uses this, so
// that they all round alike.
inline Real TermContribution(bool halfWeight, Real value, Real divisor) {
    return (halfWeight ? value * 0.5L : value) / divisor;
}

}  // namespace varnel
