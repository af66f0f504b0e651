/*
 * Builds the output text of a batch by appending to a string the caller owns. A row is its input
 * cells, the result cells of each slot and a closing error cell. Header and rows must be given the
 * same scale, delimiter and line end, or the columns no longer line up.
 */
#include "cli/batch/BatchOutput.hpp"

#include <array>

#include "norms/ScaleCatalogue.hpp"
#include "study/CsvWriter.hpp"
#include "study/ResultColumns.hpp"

namespace varnel {

namespace {

void AppendResultCells(std::string& out, const BatchRow& row, std::size_t k, char delimiter) {
    const IntervalCells* cells = row.cells[k];
    if (cells == nullptr) {
        // An unscored slot still gets its delimiters, one per result column, so that later slots
        // and the error stay in their columns.
        out.append(ResultSuffixes.size(), delimiter);
        return;
    }
    out += delimiter;
    out += std::to_string(row.results[k].rawScore);
    for (const std::string& cell : cells->percent) {
        out += delimiter;
        out += cell;
    }
}

}  // namespace

void AppendBatchHeader(std::string& out, const std::vector<std::string>& inputHeader,
                       const BatchRequest& request, std::string_view lineEnd, char delimiter) {
    std::vector<std::string> header = inputHeader;
    for (std::string& name : ResultColumnNames(*request.scale, request.outputPrefix)) {
        header.push_back(std::move(name));
    }
    AppendCsvRow(out, header, lineEnd, delimiter);
}

void AppendBatchRow(std::string& out, const std::vector<std::string>& cells, const BatchRow& row,
                    const std::vector<std::size_t>& slots, std::string_view lineEnd, char delimiter) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // Only the input cells go without a leading delimiter at the start; each later piece
        // brings its own.
        if (c > 0) {
            out += delimiter;
        }
        AppendCsvField(out, cells[c], delimiter);
    }
    for (const std::size_t k : slots) {
        AppendResultCells(out, row, k, delimiter);
    }
    out += delimiter;
    // The error cell is written even when empty, which keeps the field count the same in good and
    // failed rows.
    AppendCsvField(out, row.error, delimiter);
    out += lineEnd;
}

std::string FormatBatchCsv(const CsvTable& input, const BatchRequest& request, const BatchScores& scores) {
    const std::string_view lineEnd = input.crlf ? "\r\n" : "\n";
    const std::vector<std::size_t> slots = ScaleSlots(*request.scale);
    std::string out;
    AppendBatchHeader(out, input.header, request, lineEnd);
    for (std::size_t r = 0; r < input.rows.size(); ++r) {
        // Rows are paired by index, so scores must hold one entry for each input row, in input
        // order.
        AppendBatchRow(out, input.rows[r], scores.rows[r], slots, lineEnd);
    }
    return out;
}

}  // namespace varnel
