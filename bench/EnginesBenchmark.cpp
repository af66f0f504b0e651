// Interval engines on the program's hot path: the call with the most terms
// (N = 2928, nothing below, 1147 tied cases) and the whole DASS-21 case at
// raw score 0 (four calls), per method; the plain path of the worst call for
// comparison.
#include <benchmark/benchmark.h>

#include "engines/EvaluationPath.hpp"

namespace varnel {
namespace {

constexpr Real LargestSample = 2928;
constexpr Real WorstTied = 1147;
// Counts at raw score 0 of the DASS-21 subscales and composite.
constexpr Real Dass21TiedAtZero[] = {948, 1147, 396, 237};

void RunCall(benchmark::State& state, EvaluationPath path, IntervalMethod method) {
    for (auto _ : state) {
        IntervalLimits limits = EstimateInterval(path, method, {LargestSample, 0, WorstTied}, 95);
        benchmark::DoNotOptimize(limits);
    }
}

void WorstCall(benchmark::State& state, IntervalMethod method) {
    RunCall(state, EvaluationPath::Fast, method);
}

void WorstCallPlain(benchmark::State& state, IntervalMethod method) {
    RunCall(state, EvaluationPath::Plain, method);
}

void Dass21CaseAtZero(benchmark::State& state, IntervalMethod method) {
    for (auto _ : state) {
        for (const Real tied : Dass21TiedAtZero) {
            IntervalLimits limits = EstimateInterval(method, {LargestSample, 0, tied}, 95);
            benchmark::DoNotOptimize(limits);
        }
    }
}

#define VARNEL_METHOD_BENCHMARKS(function)                                                            \
    BENCHMARK_CAPTURE(function, bayesian, IntervalMethod::Bayesian)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(function, classical, IntervalMethod::Classical)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(function, midp, IntervalMethod::MidP)->Unit(benchmark::kMillisecond)

VARNEL_METHOD_BENCHMARKS(WorstCall);
VARNEL_METHOD_BENCHMARKS(Dass21CaseAtZero);
VARNEL_METHOD_BENCHMARKS(WorstCallPlain);

}  // namespace
}  // namespace varnel
