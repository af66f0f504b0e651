/*
 * Builds a table of every raw score in each slot the scale has, with PR and limits. A first pass
 * scores the counts and registers the engine inputs, computeAll then runs the engine, and a second
 * pass fills in the limits.
 */
#include "cli/ConversionTable.hpp"

#include "cli/CaseCounts.hpp"

namespace varnel {

std::vector<TableRow> BuildConversionTable(const TableRequest& request, const WorkOptions& work) {
    ScaleNorms norms;
    LoadScaleNorms(norms, request.scale, request.gender);
    DistinctIntervals intervals(request.method, request.intervalLevel);
    std::vector<TableRow> rows;
    std::vector<std::size_t> distinct;
    for (std::size_t k = 0; k < SlotCount; ++k) {
        if (!norms.present[k]) {
            continue;
        }
        const int slot = static_cast<int>(k) + 1;
        for (std::int32_t raw = norms.lowestScore[k]; raw <= norms.highestScore[k]; ++raw) {
            TableRow row{slot, {}};
            row.result.entered = true;
            row.result.rawScore = raw;
            // Has to come before EngineInputOf, which reads the counts stored here.
            ScoreSlotCounts(norms, slot, row.result);
            // Runs parallel to rows: distinct[i] is where the limits of rows[i] will be found.
            distinct.push_back(intervals.add(EngineInputOf(norms, row.result)));
            rows.push_back(row);
        }
    }
    intervals.computeAll(work);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ApplyLimits(rows[i].result, intervals.limits(distinct[i]));
    }
    return rows;
}

}  // namespace varnel
