/*
 * Builds the batch result as CSV text: the input's columns unchanged in order, then four result
 * cells for each slot of the scale, then the error. FormatBatchCsv() appends header and rows to
 * one string, and both take their slots from ScaleSlots(), which keeps them aligned. Formatted
 * percentages are shared between rows through a cache indexed by the number of the distinct input.
 */
#include "cli/BatchOutput.hpp"

#include <array>
#include <optional>
#include <vector>

#include "cli/CsvWriter.hpp"
#include "cli/ScaleChoices.hpp"
#include "format/ReportNumberFormat.hpp"

namespace varnel {

namespace {

constexpr int PercentDecimals = 4;
constexpr std::array<std::string_view, 4> ResultSuffixes = {"_raw", "_pr", "_lower", "_upper"};
constexpr std::string_view ErrorColumn = "error";

// PR, lower and upper of one distinct engine input, formatted once: the
// number formatting costs more than everything else per row.
using PercentCells = std::array<std::string, 3>;

class CellCache {
public:
    explicit CellCache(std::size_t size) : m_cells(size) {}

    const PercentCells& of(long distinct, const SubscaleResult& result) {
        auto& cached = m_cells[static_cast<std::size_t>(distinct)];
        if (!cached) {
            // pr is already a percentage, while the limits are fractions: a lower limit of 0.025
            // is formatted as 2.5.
            cached = PercentCells{PercentCell(result.pr), PercentCell(result.lower * 100),
                                  PercentCell(result.upper * 100)};
        }
        return *cached;
    }

private:
    // Sized once and never resized, so the references handed out stay valid. An empty optional
    // means not formatted yet.
    std::vector<std::optional<PercentCells>> m_cells;
};

std::vector<std::size_t> ScaleSlots(ScaleKind scale) {
    std::vector<std::size_t> slots;
    const auto present = PresentSlots(scale);
    for (std::size_t k = 0; k < SlotCount; ++k) {
        if (present[k]) {
            slots.push_back(k);
        }
    }
    return slots;
}

void AppendHeader(std::string& out, const CsvTable& input, ScaleKind scale) {
    std::vector<std::string> header = input.header;
    // Three slots add 3 x 4 + 1 = 13 columns to the input's own.
    for (const std::size_t k : ScaleSlots(scale)) {
        for (const std::string_view suffix : ResultSuffixes) {
            header.push_back(std::string(ScaleChoiceOf(scale).slotKeys[k]) + std::string(suffix));
        }
    }
    header.emplace_back(ErrorColumn);
    AppendCsvRow(out, header, input.crlf ? "\r\n" : "\n");
}

void AppendResultCells(std::string& out, const BatchRow& row, std::size_t k, CellCache& cache) {
    // A negative number means this slot has no result. Four commas write four empty cells, so the
    // later columns keep their places.
    if (row.distinct[k] < 0) {
        out += ",,,,";
        return;
    }
    const SubscaleResult& result = row.results[k];
    const PercentCells& cells = cache.of(row.distinct[k], result);
    out += ',';
    out += std::to_string(result.rawScore);
    for (const std::string& cell : cells) {
        out += ',';
        out += cell;
    }
}

}  // namespace

std::string PercentCell(double percent) {
    return FormatFixed(percent, 0, PercentDecimals, '.');
}

std::string FormatBatchCsv(const CsvTable& input, ScaleKind scale, const BatchScores& scores) {
    const std::string_view lineEnd = input.crlf ? "\r\n" : "\n";
    const std::vector<std::size_t> slots = ScaleSlots(scale);
    // The distinct numbers index this cache directly, so each must be below distinctInputs. One
    // cache serves all slots.
    CellCache cache(scores.distinctInputs);
    std::string out;
    AppendHeader(out, input, scale);
    for (std::size_t r = 0; r < input.rows.size(); ++r) {
        const std::vector<std::string>& cells = input.rows[r];
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) {
                out += ',';
            }
            AppendCsvField(out, cells[c]);
        }
        // Scores are matched to input rows by position, so there must be one for each row.
        const BatchRow& row = scores.rows[r];
        for (const std::size_t k : slots) {
            AppendResultCells(out, row, k, cache);
        }
        out += ',';
        AppendCsvField(out, row.error);
        out += lineEnd;
    }
    return out;
}

}  // namespace varnel
