/*
 * Turns the rows of a conversion table into CSV text. The header is written first, then each row
 * goes through TableRowCells, whose order of cells must stay that of the header's names, since
 * nothing else ties a value to its column.
 */
#include "cli/formats/TableCsv.hpp"

#include "cli/formats/CsvWriter.hpp"
#include "format/ReportNumberFormat.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {

namespace {

constexpr int PercentDecimals = 4;

}  // namespace

TableCells TableRowCells(std::string_view subscale, const SubscaleResult& result, char decimalSeparator) {
    // The PR is already a percentage, while the two limits are proportions: 0.25 becomes 25 before
    // it is formatted.
    return {std::string(subscale),
            std::to_string(result.rawScore),
            FormatInteger(static_cast<long long>(result.countAt), 0),
            FormatInteger(static_cast<long long>(result.countBelow), 0),
            FormatFixed(result.prPercent, 0, PercentDecimals, decimalSeparator),
            FormatFixed(result.lowerProportion * 100, 0, PercentDecimals, decimalSeparator),
            FormatFixed(result.upperProportion * 100, 0, PercentDecimals, decimalSeparator)};
}

std::string FormatTableCsv(const TableRequest& request, const std::vector<TableRow>& rows) {
    const ScaleDescription& scale = DescribeScale(request.scale);
    std::string out;
    AppendCsvRow(out, {"subscale", "raw", "count_at", "count_below", "pr", "lower", "upper"}, "\n");
    for (const TableRow& row : rows) {
        // The slot is looked up in the scale of the request, so the rows must have been made for
        // that same scale.
        const TableCells cells = TableRowCells(scale.slot(row.slot).columnKey, row.result, '.');
        AppendCsvRow(out, std::vector<std::string>(cells.begin(), cells.end()), "\n");
    }
    return out;
}

}  // namespace varnel
