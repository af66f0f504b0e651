// Scoring a data frame's columns with batch's row rules, on every core of the
// machine: the columns arrive as plain arrays (numbers, or texts read from
// the frame's objects beforehand), so no thread needs the interpreter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/batch/BatchScoring.hpp"

namespace varnel::python {

// One column the scale reads. Exactly one of reals, integers and texts holds
// the cells; blank marks the frame's missing values (NaN, None, NA) where the
// frame has a mask.
struct FrameColumn {
    const double* reals = nullptr;
    const std::int64_t* integers = nullptr;
    std::vector<std::string> texts;
    const bool* blank = nullptr;

    // The cell as batch reads it from a CSV file.
    void cellText(std::size_t row, std::string& out) const;
};

// The added columns of every slot, row by row: a raw score where the slot was
// scored (scored[row]), and PR and limits in percent with the value of the
// four decimals batch writes; NaN where not scored.
struct SlotColumns {
    std::vector<std::int64_t> raw;
    std::vector<std::uint8_t> scored;            // bytes, not bits: threads fill neighbouring rows
    std::array<std::vector<double>, 3> percent;  // PR, lower, upper
};

struct FrameScores {
    std::array<SlotColumns, SlotCount> slots;
    std::vector<std::string> errors;  // empty where every entered field was scored
    BatchTally tally;
};

// columns holds the score columns in field order, then the gender column where
// the scale needs one. threads 0 picks one per core.
FrameScores ScoreFrameColumns(const BatchRequest& request, const std::vector<FrameColumn>& columns,
                              std::size_t rows, unsigned threads = 0);

}  // namespace varnel::python
