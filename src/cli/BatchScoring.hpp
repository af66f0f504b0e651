// Checking and scoring every row of a batch file with the worksheet's rules,
// each distinct engine input computed once.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cli/BatchColumns.hpp"
#include "cli/DistinctIntervals.hpp"
#include "scoring/PercentileRank.hpp"

namespace varnel {

struct BatchRequest {
    ScaleKind scale = ScaleKind::DassFull;
    IntervalMethod method = IntervalMethod::Bayesian;
    Real intervalLevel = 95;
};

struct BatchRow {
    std::string error;      // the worksheet's message on one line; empty when scored
    CaseResults results{};  // filled for the entered slots of a scored row
    // Per slot, the index of its engine input among the run's distinct ones;
    // -1 where the slot was not scored. Equal indices mean equal results.
    std::array<long, SlotCount> distinct{-1, -1, -1, -1};
};

struct BatchScores {
    std::vector<BatchRow> rows;
    std::size_t distinctInputs = 0;
};

BatchScores ScoreBatchRows(const std::vector<std::vector<std::string>>& rows, const BatchColumns& columns,
                           const BatchRequest& request, const WorkOptions& work);

// The message of a HADS row whose gender cell holds something unknown.
std::string UnknownGenderMessage(const std::string& cell);

}  // namespace varnel
