// Writing a scored data set as an SPSS .sav or Stata .dta file with
// ReadStat: every input column with its attributes and value labels, then
// the result columns, each with a label that says what it holds.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "cli/batch/BatchScoring.hpp"
#include "cli/formats/DataFormat.hpp"
#include "cli/formats/StatTable.hpp"

namespace varnel {

// Hands the file's bytes to write. Throws FileError when ReadStat refuses
// the data (a name or a value the format cannot hold).
void WriteStatFile(DataFormat format, const StatTable& input, DataFormat inputFormat,
                   const std::vector<BatchRow>& rows, const BatchRequest& request,
                   const std::function<void(std::string_view)>& write);

}  // namespace varnel
