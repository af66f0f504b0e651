// Scoring a data frame's columns with batch's row rules, spread over a pool
// of threads: the columns arrive as plain arrays (numbers, or cells read from
// the frame's objects beforehand), so no thread needs the interpreter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "study/BatchScoring.hpp"
#include "study/RowRunner.hpp"

namespace varnel::python {

// One column the scale reads. Exactly one of reals, integers and objects
// holds the cells; blank marks the frame's missing values (NaN, None, NA)
// where the frame has a mask.
struct FrameColumn {
    const double* reals = nullptr;
    const std::int64_t* integers = nullptr;
    std::vector<StudyCell> objects;
    const bool* blank = nullptr;

    // The cell as the row scorer reads it: a number by its value.
    void readCell(std::size_t row, StudyCell& cell) const;
};

// Where the added columns of a slot go, each as long as the frame: the raw
// score and whether it is missing (no score), then PR and limits in percent
// with the value of the four decimals batch writes (NaN where not scored).
// The caller owns the arrays: the frame takes them without a copy.
struct SlotColumns {
    std::int64_t* raw = nullptr;
    bool* missing = nullptr;
    std::array<double*, 3> percent{};  // PR, lower, upper
};

struct RowError {
    std::size_t row = 0;
    std::string message;
};

struct FrameScores {
    std::vector<RowError> errors;  // rows whose message is not empty, in order
    BatchTally tally;
};

// The rows spread over `threads` std::threads (0: UsableCpus()),
// the calling one among them, a range each; fewer where the rows are too few
// to be worth a thread or the system starts no more.
class ThreadPoolRowRunner final : public RowRunner {
public:
    explicit ThreadPoolRowRunner(unsigned threads);
    void run(std::size_t count, const RowRange& work) const override;

private:
    unsigned m_threads;
};

// columns holds the score columns in field order, then the group column where
// the scale has groups (the HADS: the gender). slots holds the output of
// every slot of the scale (ScaleSlots), in order.
FrameScores ScoreFrameColumns(const BatchRequest& request, const std::vector<FrameColumn>& columns,
                              std::size_t rows, const std::vector<SlotColumns>& slots,
                              const RowRunner& runner = SerialRowRunner());

}  // namespace varnel::python
