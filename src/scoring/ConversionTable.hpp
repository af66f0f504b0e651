// The conversion table of a scale: every raw score of every slot with its
// counts, PR and limits, as single-case scoring gives them.
#pragma once

#include <vector>

#include "norms/ScaleCatalogue.hpp"
#include "scoring/IntervalCache.hpp"
#include "scoring/PercentileRank.hpp"

namespace varnel {

struct TableRequest {
    SharedScale scale = BuiltInScale(ScaleKind::DassFull);
    std::size_t group = 0;  // the normative group: for the HADS, the gender
    IntervalMethod method = IntervalMethod::Bayesian;
    Real intervalLevel = 95;
};

struct TableRow {
    SubscaleSlot slot = SubscaleSlot::First;
    SubscaleResult result;  // entered, with its raw score
};

// Slots in order, raw scores from the slot's lowest to its highest; the
// engine calls go through run.
std::vector<TableRow> BuildConversionTable(const TableRequest& request, const IndexRunner& run = RunInOrder);

}  // namespace varnel
