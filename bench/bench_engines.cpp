// Interval engines on the program's hot path: the call with the most terms
// (N = 2928, nothing below, 1147 tied cases) and the whole DASS-21 case at
// raw score 0 (four calls), per method; the plain path of the worst call for
// comparison.
#include <benchmark/benchmark.h>

#include "engines/evaluation_path.hpp"

namespace varnel {
namespace {

constexpr Real LargestSample = 2928;
constexpr Real WorstTied = 1147;
// Counts at raw score 0 of the DASS-21 subscales and composite.
constexpr Real Dass21TiedAtZero[] = {948, 1147, 396, 237};

void RunCall(benchmark::State& state, EvaluationPath path)
{
    const auto method = static_cast<IntervalMethod>(state.range(0));
    for (auto _ : state) {
        Real lower = 0;
        Real upper = 0;
        EstimateInterval(path, method, lower, upper, LargestSample, 0, WorstTied, 95);
        benchmark::DoNotOptimize(lower);
        benchmark::DoNotOptimize(upper);
    }
}

void BM_WorstCall(benchmark::State& state)
{
    RunCall(state, EvaluationPath::Fast);
}

void BM_WorstCallPlain(benchmark::State& state)
{
    RunCall(state, EvaluationPath::Plain);
}

void BM_Dass21CaseAtZero(benchmark::State& state)
{
    const auto method = static_cast<IntervalMethod>(state.range(0));
    for (auto _ : state) {
        for (const Real tied : Dass21TiedAtZero) {
            Real lower = 0;
            Real upper = 0;
            EstimateInterval(method, lower, upper, LargestSample, 0, tied, 95);
            benchmark::DoNotOptimize(lower);
            benchmark::DoNotOptimize(upper);
        }
    }
}

// Argument: the method (0 Bayesian, 1 classical, 2 mid-p).
BENCHMARK(BM_WorstCall)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dass21CaseAtZero)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorstCallPlain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnel
