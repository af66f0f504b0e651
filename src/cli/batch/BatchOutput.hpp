// The CSV a batch run writes: the input columns, then raw score, PR and
// limits of every slot of the scale, then the row's error. PR and limits are
// in percent with four decimals and a point, whatever the locale; the
// delimiter is the input's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/formats/CsvReader.hpp"
#include "study/BatchInputError.hpp"
#include "study/BatchScoring.hpp"
#include "study/ResultColumns.hpp"

namespace varnel {

void AppendBatchHeader(std::string& out, const std::vector<std::string>& inputHeader,
                       const BatchRequest& request, std::string_view lineEnd, char delimiter = ',');

// One output line: the input cells, then the results of the slots.
void AppendBatchRow(std::string& out, const std::vector<std::string>& cells, const BatchRow& row,
                    const std::vector<std::size_t>& slots, std::string_view lineEnd, char delimiter = ',');

// The whole output of a table scored at once. Lines end as the input's
// first line did.
std::string FormatBatchCsv(const CsvTable& input, const BatchRequest& request, const BatchScores& scores);

}  // namespace varnel
