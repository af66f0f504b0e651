#include "cli/batch/BatchOutput.hpp"

#include <array>

#include "cli/formats/CsvWriter.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {

namespace {

constexpr std::array<std::string_view, 4> ResultSuffixes = {"_raw", "_pr", "_lower", "_upper"};
constexpr std::string_view ErrorColumn = "error";

void AppendResultCells(std::string& out, const BatchRow& row, std::size_t k) {
    const IntervalCells* cells = row.cells[k];
    if (cells == nullptr) {
        out += ",,,,";
        return;
    }
    out += ',';
    out += std::to_string(row.results[k].rawScore);
    for (const std::string& cell : cells->percent) {
        out += ',';
        out += cell;
    }
}

}  // namespace

std::vector<std::size_t> ScaleSlots(ScaleKind scale) {
    std::vector<std::size_t> slots;
    const ScaleDescription& described = DescribeScale(scale);
    for (std::size_t k = 0; k < SlotCount; ++k) {
        if (described.subscales[k].present) {
            slots.push_back(k);
        }
    }
    return slots;
}

void AppendBatchHeader(std::string& out, const std::vector<std::string>& inputHeader, ScaleKind scale,
                       std::string_view lineEnd) {
    std::vector<std::string> header = inputHeader;
    for (const std::size_t k : ScaleSlots(scale)) {
        for (const std::string_view suffix : ResultSuffixes) {
            header.push_back(DescribeScale(scale).subscales[k].columnKey + std::string(suffix));
        }
    }
    header.emplace_back(ErrorColumn);
    AppendCsvRow(out, header, lineEnd);
}

void AppendBatchRow(std::string& out, const std::vector<std::string>& cells, const BatchRow& row,
                    const std::vector<std::size_t>& slots, std::string_view lineEnd) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) {
            out += ',';
        }
        AppendCsvField(out, cells[c]);
    }
    for (const std::size_t k : slots) {
        AppendResultCells(out, row, k);
    }
    out += ',';
    AppendCsvField(out, row.error);
    out += lineEnd;
}

std::string FormatBatchCsv(const CsvTable& input, ScaleKind scale, const BatchScores& scores) {
    const std::string_view lineEnd = input.crlf ? "\r\n" : "\n";
    const std::vector<std::size_t> slots = ScaleSlots(scale);
    std::string out;
    AppendBatchHeader(out, input.header, scale, lineEnd);
    for (std::size_t r = 0; r < input.rows.size(); ++r) {
        AppendBatchRow(out, input.rows[r], scores.rows[r], slots, lineEnd);
    }
    return out;
}

}  // namespace varnel
