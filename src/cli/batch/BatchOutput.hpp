// The CSV a batch run writes: the input columns, then raw score, PR and
// limits of every slot of the scale, then the row's error. PR and limits are
// in percent with four decimals and a point, whatever the locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch/BatchScoring.hpp"
#include "cli/formats/CsvReader.hpp"

namespace varnel {

// The slots of the scale (0-based), in output order.
std::vector<std::size_t> ScaleSlots(ScaleKind scale);

void AppendBatchHeader(std::string& out, const std::vector<std::string>& inputHeader, ScaleKind scale,
                       std::string_view lineEnd);

// One output line: the input cells, then the results of the slots.
void AppendBatchRow(std::string& out, const std::vector<std::string>& cells, const BatchRow& row,
                    const std::vector<std::size_t>& slots, std::string_view lineEnd);

// The whole output of a table scored at once. Lines end as the input's
// first line did.
std::string FormatBatchCsv(const CsvTable& input, ScaleKind scale, const BatchScores& scores);

}  // namespace varnel
