#include "FrameScoring.hpp"

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>
#include <thread>
#include <unordered_map>

#include "CellText.hpp"
#include "cli/batch/BatchOutput.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel::python {

namespace {

// Below this many rows a thread costs more than it saves.
constexpr std::size_t RowsPerThread = 20000;

unsigned ThreadCount(std::size_t rows, unsigned wanted) {
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t useful = std::max<std::size_t>(1, rows / RowsPerThread);
    return static_cast<unsigned>(std::min<std::size_t>(wanted == 0 ? cores : wanted, useful));
}

// The value of a cell batch writes, so that a frame holds exactly the number
// a study file scored by batch holds.
double CellValue(const std::string& cell) {
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return value;
}

BatchColumns FieldOrderColumns(ScaleKind scale) {
    const ScaleDescription& described = DescribeScale(scale);
    BatchColumns columns;
    for (int i = 0; i < described.fieldCount; ++i) {
        columns.score[static_cast<std::size_t>(i)] = i;
    }
    if (described.genderSelectsNorms) {
        columns.gender = described.fieldCount;
    }
    return columns;
}

class RowRangeScorer {
public:
    RowRangeScorer(BatchRowScorer& scorer, const std::vector<FrameColumn>& columns,
                   const std::vector<std::size_t>& slots, FrameScores& scores)
        : m_scorer(scorer), m_columns(columns), m_slots(slots), m_scores(scores) {}

    BatchTally score(std::size_t begin, std::size_t end) {
        BatchTally tally;
        WorksheetEntries entries = m_scorer.newEntries();
        std::vector<std::string> cells(m_columns.size());
        BatchRow row;
        for (std::size_t r = begin; r < end; ++r) {
            for (std::size_t c = 0; c < m_columns.size(); ++c) {
                m_columns[c].cellText(r, cells[c]);
            }
            m_scorer.score(cells, entries, row);
            tally.add(row);
            store(r, row);
        }
        return tally;
    }

private:
    void store(std::size_t r, BatchRow& row) {
        m_scores.errors[r] = std::move(row.error);
        for (const std::size_t k : m_slots) {
            const IntervalCells* cells = row.cells[k];
            if (cells == nullptr) continue;
            SlotColumns& slot = m_scores.slots[k];
            slot.raw[r] = row.results[k].rawScore;
            slot.scored[r] = 1;
            const std::array<double, 3>& values = valuesOf(*cells);
            for (std::size_t i = 0; i < values.size(); ++i) {
                slot.percent[i][r] = values[i];
            }
        }
    }

    // Few distinct cells serve many rows: read each one's text once.
    const std::array<double, 3>& valuesOf(const IntervalCells& cells) {
        const auto [found, added] = m_values.try_emplace(&cells);
        if (added) {
            for (std::size_t i = 0; i < cells.percent.size(); ++i) {
                found->second[i] = CellValue(cells.percent[i]);
            }
        }
        return found->second;
    }

    BatchRowScorer& m_scorer;
    const std::vector<FrameColumn>& m_columns;
    const std::vector<std::size_t>& m_slots;
    FrameScores& m_scores;
    std::unordered_map<const IntervalCells*, std::array<double, 3>> m_values;
};

}  // namespace

void FrameColumn::cellText(std::size_t row, std::string& out) const {
    if (blank != nullptr && blank[row]) {
        out.clear();
    } else if (reals != nullptr) {
        NumberCellText(reals[row], out);
    } else if (integers != nullptr) {
        IntegerCellText(integers[row], out);
    } else {
        out = texts[row];
    }
}

FrameScores ScoreFrameColumns(const BatchRequest& request, const std::vector<FrameColumn>& columns,
                              std::size_t rows, unsigned threads) {
    FrameScores scores;
    const std::vector<std::size_t> slots = ScaleSlots(request.scale);
    for (const std::size_t k : slots) {
        SlotColumns& slot = scores.slots[k];
        slot.raw.assign(rows, 0);
        slot.scored.assign(rows, 0);
        for (std::vector<double>& percent : slot.percent) {
            percent.assign(rows, std::numeric_limits<double>::quiet_NaN());
        }
    }
    scores.errors.resize(rows);
    BatchRowScorer scorer(FieldOrderColumns(request.scale), request);

    const unsigned count = ThreadCount(rows, threads);
    std::vector<BatchTally> tallies(count);
    std::vector<std::exception_ptr> failures(count);
    const auto work = [&](unsigned t) {
        try {
            RowRangeScorer part(scorer, columns, slots, scores);
            tallies[t] = part.score(rows * t / count, rows * (t + 1) / count);
        } catch (...) {
            failures[t] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < count; ++t) {
        helpers.emplace_back(work, t);
    }
    work(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (unsigned t = 0; t < count; ++t) {
        if (failures[t]) std::rethrow_exception(failures[t]);
        scores.tally += tallies[t];
    }
    return scores;
}

}  // namespace varnel::python
