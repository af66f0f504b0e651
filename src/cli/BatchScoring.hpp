// Checking and scoring the rows of a batch file with the worksheet's rules,
// each distinct engine input computed once for the whole run.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cli/BatchColumns.hpp"
#include "cli/SharedIntervals.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/PercentileRank.hpp"

namespace varnel {

struct BatchRequest {
    ScaleKind scale = ScaleKind::DassFull;
    IntervalMethod method = IntervalMethod::Bayesian;
    Real intervalLevel = 95;
};

struct BatchRow {
    std::string error;      // the worksheet's message on one line; empty when scored
    CaseResults results{};  // filled, limits included, for the entered slots of a scored row
    // Per slot, its output cells; nullptr where the slot was not scored.
    std::array<const IntervalCells*, SlotCount> cells{};
};

// Scores rows on any number of threads at once: the norms are read only and
// the engine inputs are shared.
class BatchRowScorer {
public:
    BatchRowScorer(const BatchColumns& columns, const BatchRequest& request);

    // The worksheet a thread fills row after row: captions set, fields empty.
    WorksheetEntries newEntries() const { return m_blankEntries; }

    // Scores one row (as wide as the header) into row, using entries.
    void score(const std::vector<std::string>& cells, WorksheetEntries& entries, BatchRow& row);

    std::size_t distinctInputs() const { return m_intervals.size(); }

private:
    bool readGender(const std::vector<std::string>& cells, WorksheetEntries& entries,
                    std::string& error) const;

    BatchColumns m_columns;
    BatchRequest m_request;
    std::array<ScaleNorms, 2> m_norms{};  // female, male
    WorksheetEntries m_blankEntries;
    SharedIntervals m_intervals;
};

struct BatchScores {
    std::vector<BatchRow> rows;
    std::size_t distinctInputs = 0;
};

// A whole table at once, the rows spread over work.threads threads.
BatchScores ScoreBatchRows(const std::vector<std::vector<std::string>>& rows, const BatchColumns& columns,
                           const BatchRequest& request, const WorkOptions& work);

// The message of a HADS row whose gender cell holds something unknown.
std::string UnknownGenderMessage(const std::string& cell);

}  // namespace varnel
