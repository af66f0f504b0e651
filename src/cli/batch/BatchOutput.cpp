/*
 * Builds the text of a batch result: each input row is repeated and the scores, limits and error
 * message are appended to it. ScaleSlots fixes which slots appear and in what order, and both the
 * header and the rows follow it, which keeps names and values aligned. A caller can write piece by
 * piece, with AppendBatchHeader once and then AppendBatchRow per row, or get the whole table from
 * FormatBatchCsv. CheckResultColumnsFree belongs before either, because the writers do not look
 * for name clashes.
 */
#include "cli/batch/BatchOutput.hpp"

#include <array>
#include <set>

#include "cli/formats/CsvWriter.hpp"
#include "cli/text/AsciiText.hpp"
#include "cli/text/OptionNames.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {

namespace {

// The order is shared with AppendResultCells, which writes the raw score and then the percent
// cells as PR, lower, upper, and with the numbers ResultColumnLabel takes. Change them together.
constexpr std::array<std::string_view, 4> ResultSuffixes = {"_raw", "_pr", "_lower", "_upper"};
constexpr std::string_view ErrorColumn = "error";

void AppendResultCells(std::string& out, const BatchRow& row, std::size_t k, char delimiter) {
    const IntervalCells* cells = row.cells[k];
    if (cells == nullptr) {
        // An unscored slot still takes its four columns: with a comma this appends ",,,,", four
        // empty cells, so later slots and the error stay under their headings.
        out.append(ResultSuffixes.size(), delimiter);
        return;
    }
    // Each cell brings its delimiter in front, because the input cells already stand on the line.
    out += delimiter;
    out += std::to_string(row.results[k].rawScore);
    for (const std::string& cell : cells->percent) {
        out += delimiter;
        out += cell;
    }
}

}  // namespace

std::vector<std::size_t> ScaleSlots(const ScaleDescription& scale) {
    std::vector<std::size_t> slots;
    const ScaleDescription& described = scale;
    for (std::size_t k = 0; k < SlotCount; ++k) {
        if (described.subscales[k].present) {
            slots.push_back(k);
        }
    }
    return slots;
}

std::vector<std::string> ResultColumnNames(const ScaleDescription& scale, std::string_view prefix) {
    std::vector<std::string> names;
    for (const std::size_t k : ScaleSlots(scale)) {
        for (const std::string_view suffix : ResultSuffixes) {
            names.push_back(std::string(prefix) + scale.subscales[k].columnKey + std::string(suffix));
        }
    }
    names.push_back(std::string(prefix) + std::string(ErrorColumn));
    return names;
}

void CheckResultColumnsFree(const std::vector<std::string>& inputHeader, const ScaleDescription& scale,
                            std::string_view prefix) {
    std::set<std::string> taken;
    for (const std::string& name : inputHeader) {
        // Input names are trimmed and lowered before the comparison, so " Depression_RAW " clashes
        // with depression_raw.
        taken.insert(ToLowerAscii(TrimBlanks(name)));
    }
    for (const std::string& name : ResultColumnNames(scale, prefix)) {
        if (taken.count(ToLowerAscii(name)) > 0) {
            throw BatchInputError("the input already has a column named \"" + name +
                                  "\" (was it scored before? --prefix puts new columns under other names)");
        }
    }
}

void AppendBatchHeader(std::string& out, const std::vector<std::string>& inputHeader,
                       const BatchRequest& request, std::string_view lineEnd, char delimiter) {
    std::vector<std::string> header = inputHeader;
    for (std::string& name : ResultColumnNames(*request.scale, request.outputPrefix)) {
        header.push_back(std::move(name));
    }
    AppendCsvRow(out, header, lineEnd, delimiter);
}

// The slots must be ScaleSlots of the scale the header was written for, and cells as many as the
// input header has, since nothing is padded here.
void AppendBatchRow(std::string& out, const std::vector<std::string>& cells, const BatchRow& row,
                    const std::vector<std::size_t>& slots, std::string_view lineEnd, char delimiter) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) {
            out += delimiter;
        }
        AppendCsvField(out, cells[c], delimiter);
    }
    for (const std::size_t k : slots) {
        AppendResultCells(out, row, k, delimiter);
    }
    out += delimiter;
    // Written even when empty, so that each row ends with the error column; the message goes
    // through the CSV field writer because it is free text.
    AppendCsvField(out, row.error, delimiter);
    out += lineEnd;
}

std::string FormatBatchCsv(const CsvTable& input, const BatchRequest& request, const BatchScores& scores) {
    const std::string_view lineEnd = input.crlf ? "\r\n" : "\n";
    const std::vector<std::size_t> slots = ScaleSlots(*request.scale);
    std::string out;
    AppendBatchHeader(out, input.header, request, lineEnd);
    // Rows are paired by position, so scores must hold a row for each input row, in the same
    // order. The scorer that made them must still exist, as their cells point into it.
    for (std::size_t r = 0; r < input.rows.size(); ++r) {
        AppendBatchRow(out, input.rows[r], scores.rows[r], slots, lineEnd);
    }
    return out;
}

std::string ResultColumnLabel(const BatchRequest& request, std::size_t slot, int what) {
    const ScaleDescription& choice = *request.scale;
    // at() throws for a slot outside the scale's array. The method and level are added to the
    // limits alone, as raw score and percentile rank do not depend on them.
    const std::string subject = choice.title + " " + choice.subscales.at(slot).name + ": ";
    const std::string level = std::to_string(static_cast<int>(request.intervalLevel));
    const std::string method = " (" + std::string(MethodTitle(request.method)) + ")";
    switch (what) {
        case 0:
            return subject + "raw score";
        case 1:
            return subject + "percentile rank";
        case 2:
            return subject + "lower " + level + "% limit" + method;
        default:
            return subject + "upper " + level + "% limit" + method;
    }
}

}  // namespace varnel
