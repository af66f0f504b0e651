// varnel-score at full size: every conversion table, and a large batch.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "cli/BatchColumns.hpp"
#include "cli/BatchOutput.hpp"
#include "cli/BatchScoring.hpp"
#include "cli/ConversionTable.hpp"
#include "cli/CsvReader.hpp"

namespace varnel {
namespace {

// Every table of every scale (the HADS for both genders) with every method at
// both levels: 36 tables. The argument is the thread count (0: one per
// hardware thread, as the tool runs).
void AllConversionTables(benchmark::State& state) {
    const WorkOptions work{static_cast<unsigned>(state.range(0)), nullptr};
    const std::pair<ScaleKind, PatientGender> norms[] = {
        {ScaleKind::DassFull, PatientGender::Female}, {ScaleKind::Dass21, PatientGender::Female},
        {ScaleKind::Hads, PatientGender::Female},     {ScaleKind::Hads, PatientGender::Male},
        {ScaleKind::Panas, PatientGender::Female},    {ScaleKind::Sad, PatientGender::Female},
    };
    for (auto _ : state) {
        std::size_t rows = 0;
        for (const auto& [scale, gender] : norms) {
            for (const IntervalMethod method :
                 {IntervalMethod::Bayesian, IntervalMethod::Classical, IntervalMethod::MidP}) {
                for (const Real level : {95.0L, 90.0L}) {
                    rows += BuildConversionTable({scale, gender, method, level}, work).size();
                }
            }
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(AllConversionTables)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 100,000 DASS-21 rows of plausible entries, a blank now and then.
std::string DassStudyCsv(std::size_t rows) {
    std::mt19937 random(1771);
    std::geometric_distribution<int> score(0.2);
    std::uniform_int_distribution<int> blank(0, 49);
    std::string csv = "id,site,depression,anxiety,stress\r\n";
    for (std::size_t r = 0; r < rows; ++r) {
        csv += std::to_string(r + 1) + ",\"Clinic " + std::to_string(r % 7) + "\"";
        for (int field = 0; field < 3; ++field) {
            csv += ',';
            if (blank(random) != 0) csv += std::to_string(std::min(score(random), 21));
        }
        csv += "\r\n";
    }
    return csv;
}

// Reading the CSV, checking and scoring every row, writing the output CSV.
void BatchDass21(benchmark::State& state) {
    const std::string input = DassStudyCsv(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const CsvTable table = ReadCsvTable(input);
        const BatchColumns columns = ResolveBatchColumns(table.header, ScaleKind::Dass21);
        const BatchScores scores = ScoreBatchRows(table.rows, columns, {ScaleKind::Dass21}, {});
        const std::string output = FormatBatchCsv(table, ScaleKind::Dass21, scores);
        benchmark::DoNotOptimize(output.data());
    }
}
BENCHMARK(BatchDass21)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace varnel
