// Reading SPSS, Stata and SAS files with ReadStat. These formats are read
// whole: their writers need the row count before the first row, and a
// .sav's row count may be unknown until its end.
#pragma once

#include <string>

#include "cli/formats/DataFormat.hpp"
#include "cli/formats/StatTable.hpp"

namespace varnel {

// Throws BatchInputError ("cannot read as FORMAT: reason") when the file is
// not one of that format, is cut short or is corrupt.
StatTable ReadStatFile(const std::string& path, DataFormat format);

}  // namespace varnel
