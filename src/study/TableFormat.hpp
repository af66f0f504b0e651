// A conversion table as text lined up for printing, as CSV, or as the
// values of the CSV's columns that the packages build their data frames of.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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

// The CSV's column names, in order.
inline constexpr std::array<std::string_view, 7> TableColumnNames = {
    "subscale", "raw", "count_at", "count_below", "pr", "lower", "upper"};

// The CSV's columns as values, a row per table row: PR and limits are the
// numbers the CSV shows with their four decimals, so that a data frame built
// of them equals the CSV read back.
struct TableColumns {
    std::vector<std::string> subscale;  // the column key
    std::vector<std::int32_t> raw;
    std::vector<std::int64_t> countAt;
    std::vector<std::int64_t> countBelow;
    std::array<std::vector<double>, 3> percent;  // PR, lower, upper
};

TableColumns TableColumnValues(const TableRequest& request, const std::vector<TableRow>& rows);

}  // namespace varnel
