/*
 * Builds a scale's table in two passes. The first scores the counts of each raw score in the
 * present slots and registers the engine input with an IntervalCache; the second, after the cache
 * has run the engine, copies the limits into the rows.
 */
#include "scoring/ConversionTable.hpp"

namespace varnel {

std::vector<TableRow> BuildConversionTable(const TableRequest& request, const IndexRunner& run) {
    const ScaleNorms& norms = request.scale->norms(request.group);
    IntervalCache intervals(request.method, request.intervalLevel);
    std::vector<TableRow> rows;
    // Parallel to rows: element i is the cache entry of row i. Rows with equal counts share one
    // entry, so the two numberings can differ.
    std::vector<std::size_t> cacheIndex;
    for (const SubscaleSlot slot : AllSlots) {
        if (!norms.present[SlotIndex(slot)]) continue;
        for (std::int32_t raw = norms.lowestScore[SlotIndex(slot)];
             raw <= norms.highestScore[SlotIndex(slot)]; ++raw) {
            TableRow row{slot, {}};
            row.result.entered = true;
            row.result.rawScore = raw;
            ScoreSlotCounts(norms, slot, row.result);
            cacheIndex.push_back(intervals.add(EngineInputOf(norms, row.result)));
            rows.push_back(row);
        }
    }
    intervals.computePending(run);
    for (std::size_t i = 0; i < rows.size(); ++i)
        ApplyLimits(rows[i].result, intervals.limits(cacheIndex[i]));
    return rows;
}

}  // namespace varnel
