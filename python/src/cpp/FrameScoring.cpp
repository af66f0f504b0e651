/*
 * Scores the rows of a frame in contiguous ranges, which a RowRunner may run at the same time.
 * ScoreFrameColumns builds one BatchRowScorer for all ranges; each range has its own
 * RowRangeScorer, writes its results straight into the caller's arrays at its own row numbers and
 * returns a tally and messages. Those partial results are collected under a lock and joined in row
 * order once the runner has returned.
 */
#include "FrameScoring.hpp"

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "norms/ScaleCatalogue.hpp"
#include "study/ResultColumns.hpp"
#include "study/UsableCpus.hpp"

namespace varnel::python {

namespace {

// Below this many rows a thread costs more than it saves.
constexpr std::size_t RowsPerThread = 20000;
// The address space a thread of the pool takes: the usual 8 MiB stack and
// its share of the heap.
constexpr std::size_t PoolThreadBytes = std::size_t{24} << 20U;

// The cells of a row are handed over in field order with the group last, so positions are simply
// counted: with 14 fields the scores are 0 to 13 and the group is 14.
BatchColumns FieldOrderColumns(const ScaleDescription& described) {
    BatchColumns columns;
    for (int i = 0; i < described.fieldCount; ++i) {
        columns.score[static_cast<std::size_t>(i)] = i;
    }
    if (described.groupSelectsNorms()) {
        columns.group = described.fieldCount;
    }
    return columns;
}

class RowRangeScorer {
public:
    RowRangeScorer(BatchRowScorer& scorer, const std::vector<FrameColumn>& columns,
                   const std::vector<std::size_t>& slots, const std::vector<SlotColumns>& outputs)
        : m_scorer(scorer), m_columns(columns), m_slots(slots), m_outputs(outputs) {}

    // The rows' tally and messages.
    FrameScores score(std::size_t begin, std::size_t end) {
        FrameScores scores;
        // The entries, cells and row buffers belong to this call and are reused from row to row,
        // while m_scorer is shared with the other ranges.
        WorksheetEntries entries = m_scorer.newEntries();
        std::vector<StudyCell> cells(m_columns.size());
        BatchRow row;
        PlainRow plain;
        for (std::size_t r = begin; r < end; ++r) {
            for (std::size_t c = 0; c < m_columns.size(); ++c) {
                m_columns[c].readCell(r, cells[c]);
            }
            if (m_scorer.scorePlain(cells, plain)) {
                scores.tally.addPlain(plain);
                store(r, plain);
                continue;
            }
            m_scorer.score(cells, entries, row);
            scores.tally.add(row);
            if (!row.error.empty()) {
                scores.errors.push_back({r, std::move(row.error)});
            }
            store(r, row);
        }
        return scores;
    }

private:
    void store(std::size_t r, const BatchRow& row) {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            // Results are indexed by the scale's slot k, outputs by position i: with slots 0 and
            // 2, the results of slot 2 go to output 1.
            const std::size_t k = m_slots[i];
            store(r, i, row.cells[k], row.results[k].rawScore);
        }
    }

    void store(std::size_t r, const PlainRow& row) {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            const std::size_t k = m_slots[i];
            store(r, i, row.cells[k] == nullptr ? nullptr : row.cells[k]->interval, row.rawScores[k]);
        }
    }

    // The values of the four decimals batch writes.
    void store(std::size_t r, std::size_t i, const IntervalCells* cells, std::int32_t rawScore) {
        constexpr double NotScored = std::numeric_limits<double>::quiet_NaN();
        const SlotColumns& output = m_outputs[i];
        // A slot without a score still gets a 0 in raw, as integers have no NaN; missing tells it
        // from a real 0.
        output.raw[r] = cells == nullptr ? 0 : rawScore;
        output.missing[r] = cells == nullptr;
        for (std::size_t part = 0; part < output.percent.size(); ++part) {
            output.percent[part][r] = cells == nullptr ? NotScored : cells->percentValues[part];
        }
    }

    BatchRowScorer& m_scorer;
    const std::vector<FrameColumn>& m_columns;
    const std::vector<std::size_t>& m_slots;
    const std::vector<SlotColumns>& m_outputs;
};

}  // namespace

ThreadPoolRowRunner::ThreadPoolRowRunner(unsigned threads)
    : m_threads(threads == 0 ? UsableCpus() : threads) {}

void ThreadPoolRowRunner::run(std::size_t count, const RowRange& work) const {
    // At least one range, so that a short or empty frame still runs; 70000 rows allow 70000 /
    // 20000 = 3 ranges at most.
    const std::size_t useful = std::max<std::size_t>(1, count / RowsPerThread);
    const auto ranges = static_cast<unsigned>(
        std::min<std::size_t>({m_threads, useful, ThreadsTheAddressSpaceHolds(PoolThreadBytes)}));
    std::vector<std::exception_ptr> failures(ranges);
    const auto range = [&](unsigned t) {
        try {
            // Each range ends where the next begins, so no row is lost or shared: 70000 rows in 3
            // ranges split at 23333 and 46666.
            work(count * t / ranges, count * (t + 1) / ranges);
        } catch (...) {
            // An exception that left a std::thread would end the program. Each range has its own
            // element, so no lock is needed.
            failures[t] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    // Where the system starts fewer threads than asked (a process or address
    // space limit), the calling thread runs the ranges left over.
    unsigned started = 1;
    try {
        helpers.reserve(ranges);
        // started grows only after a thread has been created, so on a failure it is the first
        // range without a helper.
        for (; started < ranges; ++started) helpers.emplace_back(range, started);
    } catch (const std::exception&) {
        // Fewer helpers: their ranges run below.
    }
    range(0);
    for (unsigned t = started; t < ranges; ++t) range(t);
    // Joined before failures is read and before the locals the helpers refer to go away.
    for (std::thread& helper : helpers) {
        helper.join();
    }
    // The failure of the lowest range is thrown; later ones are dropped.
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

// The mask is tested first, so a masked number reads as blank. The caller reuses the cell, and a
// number leaves the text of an earlier row in place, so isNumber must be tested before text is
// read.
void FrameColumn::readCell(std::size_t row, StudyCell& cell) const {
    if (blank != nullptr && blank[row]) {
        cell.isNumber = false;
        cell.text.clear();
    } else if (reals != nullptr) {
        cell.isNumber = true;
        cell.number = reals[row];
    } else if (integers != nullptr) {
        cell.isNumber = true;
        cell.number = static_cast<double>(integers[row]);
    } else {
        cell = objects[row];
    }
}

FrameScores ScoreFrameColumns(const BatchRequest& request, const std::vector<FrameColumn>& columns,
                              std::size_t rows, const std::vector<SlotColumns>& outputs,
                              const RowRunner& runner) {
    const std::vector<std::size_t> slots = ScaleSlots(*request.scale);
    if (outputs.size() != slots.size()) {
        throw std::invalid_argument("an output for every slot of the scale is needed");
    }
    BatchRowScorer scorer(FieldOrderColumns(*request.scale), request);

    std::map<std::size_t, FrameScores> parts;  // by the range's first row
    std::mutex partsTaken;
    runner.run(rows, [&](std::size_t begin, std::size_t end) {
        RowRangeScorer part(scorer, columns, slots, outputs);
        FrameScores scored = part.score(begin, end);
        const std::lock_guard<std::mutex> taking(partsTaken);
        parts.emplace(begin, std::move(scored));
    });
    FrameScores scores;
    // The map is ordered by first row, so messages come out in frame order whichever range ended
    // first.
    for (auto& [begin, part] : parts) {
        scores.tally += part.tally;
        std::move(part.errors.begin(), part.errors.end(), std::back_inserter(scores.errors));
    }
    return scores;
}

}  // namespace varnel::python
