// The CSV a batch run writes: the input columns, then raw score, PR and
// limits of every slot of the scale, then the row's error.
#pragma once

#include <string>

#include "cli/BatchScoring.hpp"
#include "cli/CsvReader.hpp"

namespace varnel {

// PR and limits in percent with four decimals and a point, whatever the
// locale. Lines end as the input's first line did.
std::string FormatBatchCsv(const CsvTable& input, ScaleKind scale, const BatchScores& scores);

// A percentage cell: four decimals and a point.
std::string PercentCell(double percent);

}  // namespace varnel
