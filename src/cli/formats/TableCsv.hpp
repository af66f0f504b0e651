// A conversion table's cells as varnel-score and the R and Python packages
// give them: the percentages with four decimals, the subscale by its column key.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/ConversionTable.hpp"

namespace varnel {

inline constexpr std::size_t TableColumnCount = 7;
using TableCells = std::array<std::string, TableColumnCount>;

// The subscale as given, the raw score, the counts, PR, lower and upper limit.
TableCells TableRowCells(std::string_view subscale, const SubscaleResult& result, char decimalSeparator);

// Header subscale,raw,count_at,count_below,pr,lower,upper; a point as
// decimal separator whatever the locale.
std::string FormatTableCsv(const TableRequest& request, const std::vector<TableRow>& rows);

}  // namespace varnel
