/*
 * Renders the rows of a conversion table in three ways from one set of cells. RowCells formats a
 * row once for all of them; the text output then pads the cells to common widths, the CSV output
 * writes them as they are, and the column output reads its percentages back from them. Changing a
 * cell's format or position therefore affects all three.
 */
#include "study/TableFormat.hpp"

#include <algorithm>
#include <array>

#include "format/ReportNumberFormat.hpp"
#include "format/TextWidth.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "study/ArgumentNames.hpp"
#include "study/BatchScoring.hpp"
#include "study/CsvWriter.hpp"

namespace varnel {

namespace {

constexpr int PercentDecimals = 4;
constexpr std::size_t ColumnCount = TableColumnNames.size();
// Index into Cells; it must move along if a column is added or reordered ahead of PR.
constexpr std::size_t FirstPercentColumn = 4;  // PR, then the limits
constexpr std::string_view ColumnGap = "  ";
using Cells = std::array<std::string, ColumnCount>;

// The order of the cells must match TableColumnNames and the heads in FormatTableText. The limits
// are proportions, so 0.0525 becomes 5.2500; the width 0 asks for no padding, which AppendAligned
// adds itself.
Cells RowCells(std::string_view subscale, const SubscaleResult& result, char decimalSeparator) {
    return {std::string(subscale),
            std::to_string(result.rawScore),
            FormatInteger(static_cast<long long>(result.countAt), 0),
            FormatInteger(static_cast<long long>(result.countBelow), 0),
            PercentileRankText(result, 0, PercentDecimals, decimalSeparator),
            FormatFixed(result.lowerProportion * 100, 0, PercentDecimals, decimalSeparator),
            FormatFixed(result.upperProportion * 100, 0, PercentDecimals, decimalSeparator)};
}

std::string TitleLine(const TableRequest& request) {
    const ScaleDescription& scale = *request.scale;
    const ScaleNorms& norms = scale.norms(request.group);
    std::string title = scale.title + " conversion table";
    // The group is named only where it changes the norms; otherwise the title would suggest a
    // difference that the table does not have.
    if (scale.groupSelectsNorms()) {
        title += ", " + scale.groups.at(request.group).label + " norms";
    }
    return title + ": " + std::string(MethodTitle(request.method)) + " " +
           std::to_string(static_cast<int>(request.intervalLevel)) +
           "% intervals, N = " + std::to_string(norms.sampleSize);
}

void AppendAligned(std::string& out, const Cells& cells, const std::array<std::size_t, ColumnCount>& widths) {
    std::string line;
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        // Each width must be at least the cell's character count, or the unsigned subtraction
        // wraps around. Counting characters rather than bytes keeps names with accented letters in
        // line.
        const std::string padding(widths[c] - CharacterCount(cells[c]), ' ');
        if (c == 0) {
            line += cells[c] + padding;  // names to the left, numbers to the right
        } else {
            // With a width of 5, the cell "12" gets the gap of two blanks, three more as padding,
            // then its digits.
            line += std::string(ColumnGap) + padding + cells[c];
        }
    }
    out += line + '\n';
}

}  // namespace

std::string FormatTableText(const TableRequest& request, const std::vector<TableRow>& rows,
                            char decimalSeparator) {
    const ScaleDescription& scale = *request.scale;
    const Cells heads = {"Subscale", "Raw", "Count at", "Count below", "PR", "Lower", "Upper"};
    std::vector<Cells> body;
    for (const TableRow& row : rows) {
        body.push_back(RowCells(scale.slot(row.slot).name, row.result, decimalSeparator));
    }
    // The widths take in the heads as well as all rows, so every cell must be formatted before the
    // first line is written.
    std::array<std::size_t, ColumnCount> widths{};
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        widths[c] = CharacterCount(heads[c]);
        for (const Cells& cells : body) {
            widths[c] = std::max(widths[c], CharacterCount(cells[c]));
        }
    }
    std::string out = TitleLine(request) + "\n\n";
    AppendAligned(out, heads, widths);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Compares neighbours only, so the rows of a subscale must stand together, or it is split
        // into several blocks.
        if (i > 0 && rows[i].slot != rows[i - 1].slot) {
            out += '\n';
        }
        AppendAligned(out, body[i], widths);
    }
    return out;
}

std::string FormatTableCsv(const TableRequest& request, const std::vector<TableRow>& rows) {
    const ScaleDescription& scale = *request.scale;
    std::string out;
    AppendCsvRow(out, std::vector<std::string>(TableColumnNames.begin(), TableColumnNames.end()), "\n");
    for (const TableRow& row : rows) {
        // Uses the column key where the printed table uses the subscale's name.
        const Cells cells = RowCells(scale.slot(row.slot).columnKey, row.result, '.');
        AppendCsvRow(out, std::vector<std::string>(cells.begin(), cells.end()), "\n");
    }
    return out;
}

TableColumns TableColumnValues(const TableRequest& request, const std::vector<TableRow>& rows) {
    const ScaleDescription& scale = *request.scale;
    TableColumns columns;
    for (const TableRow& row : rows) {
        const Cells cells = RowCells(scale.slot(row.slot).columnKey, row.result, '.');
        columns.subscale.push_back(cells[0]);
        columns.raw.push_back(row.result.rawScore);
        columns.countAt.push_back(static_cast<std::int64_t>(row.result.countAt));
        columns.countBelow.push_back(static_cast<std::int64_t>(row.result.countBelow));
        for (std::size_t part = 0; part < columns.percent.size(); ++part) {
            // Takes the number from the formatted cell, not from the result, so it carries the
            // same rounding to four decimals. Parts 0, 1 and 2 read cells 4, 5 and 6.
            columns.percent[part].push_back(PercentCellValue(cells[FirstPercentColumn + part]));
        }
    }
    return columns;
}

}  // namespace varnel
