// Which columns of a batch file hold the scores and the gender.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "norms/ScaleNorms.hpp"

namespace varnel {

class BatchInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BatchColumns {
    std::array<int, 3> score{-1, -1, -1};  // per score field; -1 where the scale has none
    int gender = -1;                       // -1 unless the scale needs it
};

// Finds the columns by name (case and surrounding blanks ignored). Throws
// BatchInputError when a column the scale needs is missing or named twice.
BatchColumns ResolveBatchColumns(const std::vector<std::string>& header, ScaleKind scale);

}  // namespace varnel
