// The columns scoring adds to a study: their names, variable labels and the
// slots they come from, the same in every output format and package.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "study/BatchScoring.hpp"

namespace varnel {

// The slots of the scale (0-based), in output order.
std::vector<std::size_t> ScaleSlots(const ScaleDescription& scale);

// The suffixes of a slot's four result columns: raw score, PR, lower and
// upper limit.
inline constexpr std::array<std::string_view, 4> ResultSuffixes = {"_raw", "_pr", "_lower", "_upper"};

// The variable label of the error column in the statistical files and data
// frames a run writes.
inline constexpr std::string_view ErrorColumnLabel = "Entry error";

// The names of the columns a run adds, each behind the prefix: raw score,
// PR, lower and upper limit of every slot, then the error column.
std::vector<std::string> ResultColumnNames(const ScaleDescription& scale, std::string_view prefix);

// The variable label of a result column, e.g. "DASS-21 Depression: lower
// 95% limit (Bayesian)". what is 0 to 3: raw score, PR, lower, upper limit.
std::string ResultColumnLabel(const BatchRequest& request, std::size_t slot, int what);

// Throws ArgumentRefused (ResultColumnTaken) when a column the run adds is
// already in the input (any case, as SPSS compares names): typically a file
// scored before.
void CheckResultColumnsFree(const std::vector<std::string>& inputHeader, const ScaleDescription& scale,
                            std::string_view prefix);

}  // namespace varnel
