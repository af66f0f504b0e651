// A conversion table as text lined up for printing, or as CSV.
#pragma once

#include <string>
#include <vector>

#include "scoring/ConversionTable.hpp"

namespace varnel {

// A title line, an empty line, the column heads, then the rows in columns,
// an empty line between subscales. PR and limits in percent, four decimals.
std::string FormatTableText(const TableRequest& request, const std::vector<TableRow>& rows,
                            char decimalSeparator);

// Header subscale,raw,count_at,count_below,pr,lower,upper; a point as
// decimal separator whatever the locale.
std::string FormatTableCsv(const TableRequest& request, const std::vector<TableRow>& rows);

}  // namespace varnel
