// All 36 built-in conversion tables on one thread, beside the least they can
// cost: one incomplete beta for every distinct point where an engine call's
// limit searches compare a mixture with its target.
//
// The points come from the limits themselves: a search halves [0, 1] a known
// number of times and ends at the centre of its last bracket, so the limit
// names every midpoint on its way. The lower and upper searches of one call
// start alike, and a midpoint both visit counts once. The floor evaluates
// the incomplete beta of the call's first tail term at each of them, with
// its normaliser known, as the engines keep it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "engines/LimitSearch.hpp"
#include "scoring/ConversionTable.hpp"
#include "stats/SpecialFunctions.hpp"

namespace varnel {
namespace {

std::vector<TableRequest> AllBuiltInTables() {
    const std::pair<ScaleKind, PatientGender> norms[] = {
        {ScaleKind::DassFull, PatientGender::Female}, {ScaleKind::Dass21, PatientGender::Female},
        {ScaleKind::Hads, PatientGender::Female},     {ScaleKind::Hads, PatientGender::Male},
        {ScaleKind::Panas, PatientGender::Female},    {ScaleKind::Sad, PatientGender::Female},
    };
    std::vector<TableRequest> requests;
    for (const auto& [scale, gender] : norms) {
        for (const IntervalMethod method :
             {IntervalMethod::Bayesian, IntervalMethod::Classical, IntervalMethod::MidP}) {
            for (const Real level : {95.0L, 90.0L}) {
                requests.push_back({BuiltInScale(scale), GenderGroup(gender), method, level});
            }
        }
    }
    return requests;
}

// The midpoints a search visited on its way to `limit`; none where the limit
// is an end that the classical engine sets without a search.
void AddMidpoints(double limit, int halvings, std::set<Real>& midpoints) {
    if (limit <= 0 || limit >= 1) {
        return;
    }
    Real lo = 0;
    Real hi = 1;
    for (int halving = 0; halving < halvings; ++halving) {
        const Real mid = (lo + hi) / 2;
        midpoints.insert(mid);
        if (limit > mid) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
}

struct Evaluation {
    Real x;
    Real a;
    Real b;
    Real logNormaliser;
};

// One evaluation per distinct midpoint of every distinct engine call of
// every table, in the order the tables are built.
std::vector<Evaluation> FloorEvaluations() {
    std::vector<Evaluation> evaluations;
    for (const TableRequest& request : AllBuiltInTables()) {
        std::set<std::tuple<Real, Real, Real>> calls;
        for (const TableRow& row : BuildConversionTable(request)) {
            const SubscaleResult& r = row.result;
            const Real n = r.sampleSize;
            if (!calls.insert({n, r.countBelow, r.countAt}).second) {
                continue;
            }
            std::set<Real> midpoints;
            AddMidpoints(r.lowerProportion, LimitSearchHalvings(n), midpoints);
            AddMidpoints(r.upperProportion, LimitSearchHalvings(n), midpoints);
            // The first tail term: the Jeffreys posterior, or the binomial
            // tail P(X >= u) with at least one case below.
            const Real below = request.method == IntervalMethod::Bayesian
                                   ? r.countBelow + 0.5L
                                   : (r.countBelow < 1 ? 1 : r.countBelow);
            const Real a = below;
            const Real b =
                request.method == IntervalMethod::Bayesian ? (n - r.countBelow) + 0.5L : (n - below) + 1;
            const Real logNormaliser = BetaLogNormaliser(a, b);
            for (const Real x : midpoints) {
                evaluations.push_back({x, a, b, logNormaliser});
            }
        }
    }
    return evaluations;
}

Real EvaluateAll(const std::vector<Evaluation>& evaluations) {
    Real sum = 0;
    for (const Evaluation& e : evaluations) {
        sum += IncompleteBetaWithLogNormaliser(e.x, e.a, e.b, e.logNormaliser);
    }
    return sum;
}

// Seconds of the fastest of a few passes over the floor's evaluations.
double FloorSeconds(const std::vector<Evaluation>& evaluations) {
    constexpr int Passes = 5;
    double fastest = 0;
    for (int pass = 0; pass < Passes; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(EvaluateAll(evaluations));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (pass == 0 || seconds < fastest) {
            fastest = seconds;
        }
    }
    return fastest;
}

// The 36 tables one after the other on this thread; the counters give the
// floor beside them and how many floors the tables take.
void AllTablesOneThread(benchmark::State& state) {
    const std::vector<TableRequest> requests = AllBuiltInTables();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::size_t rows = 0;
        for (const TableRequest& request : requests) {
            rows += BuildConversionTable(request).size();
        }
        benchmark::DoNotOptimize(rows);
    }
    const double tableSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    const std::vector<Evaluation> evaluations = FloorEvaluations();
    const double floorSeconds = FloorSeconds(evaluations);
    state.counters["evaluations"] = static_cast<double>(evaluations.size());
    state.counters["ns_per_evaluation"] = floorSeconds * 1e9 / static_cast<double>(evaluations.size());
    state.counters["floor_ms"] = floorSeconds * 1e3;
    state.counters["times_floor"] = tableSeconds / floorSeconds;
}
BENCHMARK(AllTablesOneThread)->Unit(benchmark::kMillisecond);

// The 12 tables of one method (the argument: 0 Bayesian, 1 classical, 2 mid-p).
void TablesOfOneMethod(benchmark::State& state) {
    const auto method = static_cast<IntervalMethod>(state.range(0));
    std::vector<TableRequest> requests = AllBuiltInTables();
    std::erase_if(requests, [method](const TableRequest& request) { return request.method != method; });
    for (auto _ : state) {
        std::size_t rows = 0;
        for (const TableRequest& request : requests) {
            rows += BuildConversionTable(request).size();
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(TablesOfOneMethod)->ArgName("method")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The floor alone: the incomplete betas of the 36 tables' distinct midpoints.
void AllTablesIncompleteBetaFloor(benchmark::State& state) {
    const std::vector<Evaluation> evaluations = FloorEvaluations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateAll(evaluations));
    }
    state.counters["evaluations"] = static_cast<double>(evaluations.size());
    state.counters["ns_per_evaluation"] =
        benchmark::Counter(static_cast<double>(evaluations.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(AllTablesIncompleteBetaFloor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnel
