// Cost of one beta evaluation as the interval engines make it: re-set the
// shapes, then evaluate the distribution function.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "stats/BetaDistribution.hpp"

namespace {

using varnel::Real;

struct Evaluation {
    Real a, b;
    Real deviations;  // distance of x from the mean, in standard deviations
};

// Shapes the engines meet: balanced, very unequal, and large on both sides.
constexpr Evaluation Evaluations[] = {
    {885.5L, 886.5L, 0},  {885.5L, 886.5L, 1},   {885.5L, 886.5L, -3},
    {0.5L, 2928.5L, 0},   {0.5L, 2928.5L, 2},    {0.5L, 2928.5L, 6},
    {3000.5L, 822.5L, 0}, {3000.5L, 822.5L, -2}, {3000.5L, 822.5L, 4},
};

Real PointOf(const Evaluation& e) {
    const Real mean = e.a / (e.a + e.b);
    const Real sd = std::sqrt(mean * e.b / (e.a + e.b) / (e.a + e.b + 1));
    return mean + e.deviations * sd;
}

void SetParametersAndDistributionFunction(benchmark::State& state) {
    const Evaluation& e = Evaluations[state.range(0)];
    const Real x = PointOf(e);
    varnel::BetaDistribution beta(0.5L, 0.5L);
    for (auto _ : state) {
        beta.setParameters(e.a, e.b, 0);
        benchmark::DoNotOptimize(beta.distributionFunction(x));
    }
    char label[64];
    std::snprintf(label, sizeof label, "a=%g b=%g x=mean%+gsd", static_cast<double>(e.a),
                  static_cast<double>(e.b), static_cast<double>(e.deviations));
    state.SetLabel(label);
}
BENCHMARK(SetParametersAndDistributionFunction)->DenseRange(0, static_cast<int>(std::size(Evaluations)) - 1);

// The two halves on their own, at the balanced shape's mean.
void SetParametersOnly(benchmark::State& state) {
    varnel::BetaDistribution beta(0.5L, 0.5L);
    for (auto _ : state) {
        beta.setParameters(885.5L, 886.5L, 0);
        benchmark::DoNotOptimize(beta.logNormaliser);
    }
}
BENCHMARK(SetParametersOnly);

void DistributionFunctionOnly(benchmark::State& state) {
    const varnel::BetaDistribution beta(885.5L, 886.5L);
    const Real x = PointOf(Evaluations[0]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(beta.distributionFunction(x));
    }
}
BENCHMARK(DistributionFunctionOnly);

}  // namespace
