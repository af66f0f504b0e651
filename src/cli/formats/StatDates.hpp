// Dates, date-times and times of day from one package's file to another's.
// Each keeps them as a number on its own scale: SPSS seconds since
// 14 October 1582, Stata days or milliseconds since 1960, SAS days or
// seconds since 1960, and a CSV file ISO 8601 text.
#pragma once

#include <string>
#include <vector>

#include "cli/formats/DataFormat.hpp"
#include "cli/formats/StatTable.hpp"

namespace varnel {

// Converts every date, date-time and time-of-day column of a table read
// from `input` into what `output` keeps (ISO 8601 text for CSV) with a
// display format of its own; a CSV column whose every cell is an ISO 8601
// date, date-time or time becomes one. Between two files of one package
// nothing changes. Returns a warning line for each column whose format has
// no counterpart in the output (weeks, quarters, durations ...), which
// keeps its numbers.
std::vector<std::string> ConvertDates(StatTable& table, DataFormat input, DataFormat output);

}  // namespace varnel
