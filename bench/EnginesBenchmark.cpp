// Interval engines on the program's hot path: the call with the most terms
// (N = 2928, nothing below, 1147 tied cases) and the whole DASS-21 case at
// raw score 0 (four calls), per method; the plain path of the worst call for
// comparison. Then the large samples users bring: a whole table of a
// 1,000,000-person sample, and the largest single call at 10,000,000.
#include <benchmark/benchmark.h>

#include <cmath>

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

// A user's normative sample of 1,000,000 people over 100 raw scores: the
// limits at every raw score, as its conversion table needs them. Uniform
// counts (10,000 tied at each score) or skewed ones (half the sample at the
// lowest score, each next score half the one before).
constexpr Real LargeSample = 1000000;
constexpr int LargeSampleScores = 100;

Real LargeSampleAtOrBelow(int score, bool skewed) {
    if (score >= LargeSampleScores - 1) {
        return LargeSample;
    }
    const Real share =
        skewed ? 1 - std::ldexp(1.0L, -(score + 1)) : static_cast<Real>(score + 1) / LargeSampleScores;
    return std::floor(LargeSample * share + 0.5L);
}

void LargeSampleTable(benchmark::State& state, IntervalMethod method, bool skewed) {
    for (auto _ : state) {
        Real below = 0;
        for (int score = 0; score < LargeSampleScores; ++score) {
            const Real atOrBelow = LargeSampleAtOrBelow(score, skewed);
            IntervalLimits limits = EstimateInterval(method, {LargeSample, below, atOrBelow - below}, 95);
            benchmark::DoNotOptimize(limits);
            below = atOrBelow;
        }
    }
}

void LargeSampleUniformTable(benchmark::State& state, IntervalMethod method) {
    LargeSampleTable(state, method, false);
}

void LargeSampleSkewedTable(benchmark::State& state, IntervalMethod method) {
    LargeSampleTable(state, method, true);
}

// The single call with the most terms at the largest sample a user may bring:
// 10,000,000 people, half of them tied at the score.
void LargestSampleWorstCall(benchmark::State& state, IntervalMethod method) {
    for (auto _ : state) {
        IntervalLimits limits = EstimateInterval(method, {10000000, 0, 5000000}, 95);
        benchmark::DoNotOptimize(limits);
    }
}

#define VARNEL_METHOD_BENCHMARKS(function)                                                            \
    BENCHMARK_CAPTURE(function, bayesian, IntervalMethod::Bayesian)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(function, classical, IntervalMethod::Classical)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(function, midp, IntervalMethod::MidP)->Unit(benchmark::kMillisecond)

VARNEL_METHOD_BENCHMARKS(WorstCall);
VARNEL_METHOD_BENCHMARKS(Dass21CaseAtZero);
VARNEL_METHOD_BENCHMARKS(WorstCallPlain);
VARNEL_METHOD_BENCHMARKS(LargeSampleUniformTable);
VARNEL_METHOD_BENCHMARKS(LargeSampleSkewedTable);
VARNEL_METHOD_BENCHMARKS(LargestSampleWorstCall);

}  // namespace
}  // namespace varnel
