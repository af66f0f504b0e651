// The CSV a batch run writes: the input columns, then raw score, PR and
// limits of every slot of the scale, then the row's error. PR and limits are
// in percent with four decimals and a point, whatever the locale; the
// delimiter is the input's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch/BatchScoring.hpp"
#include "cli/formats/BatchInputError.hpp"
#include "cli/formats/CsvReader.hpp"

namespace varnel {

// The slots of the scale (0-based), in output order.
std::vector<std::size_t> ScaleSlots(const ScaleDescription& scale);

// The variable label of the error column in the statistical files and data
// frames a run writes.
inline constexpr std::string_view ErrorColumnLabel = "Entry error";

// The names of the columns a run adds, each behind the prefix: raw score,
// PR, lower and upper limit of every slot, then the error column.
std::vector<std::string> ResultColumnNames(const ScaleDescription& scale, std::string_view prefix);

// The variable label of a result column, e.g. "DASS-21 Depression: lower
// 95% limit (Bayesian)". what is 0 to 3: raw score, PR, lower, upper limit.
std::string ResultColumnLabel(const BatchRequest& request, std::size_t slot, int what);

// Throws BatchInputError when a column the run adds is already in the input
// (any case, as SPSS compares names): typically a file scored before.
void CheckResultColumnsFree(const std::vector<std::string>& inputHeader, const ScaleDescription& scale,
                            std::string_view prefix);

void AppendBatchHeader(std::string& out, const std::vector<std::string>& inputHeader,
                       const BatchRequest& request, std::string_view lineEnd, char delimiter = ',');

// One output line: the input cells, then the results of the slots.
void AppendBatchRow(std::string& out, const std::vector<std::string>& cells, const BatchRow& row,
                    const std::vector<std::size_t>& slots, std::string_view lineEnd, char delimiter = ',');

// The whole output of a table scored at once. Lines end as the input's
// first line did.
std::string FormatBatchCsv(const CsvTable& input, const BatchRequest& request, const BatchScores& scores);

}  // namespace varnel
