// Which columns of a batch file hold the scores and the gender.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cli/formats/BatchInputError.hpp"
#include "norms/ScaleNorms.hpp"

namespace varnel {

struct BatchColumns {
    std::array<int, 3> score{-1, -1, -1};  // per score field; -1 where the scale has none
    int gender = -1;                       // -1 unless the scale needs it
};

// Finds the columns by name (case and surrounding blanks ignored). Throws
// BatchInputError when a column the scale needs is missing or named twice.
BatchColumns ResolveBatchColumns(const std::vector<std::string>& header, ScaleKind scale);

}  // namespace varnel
