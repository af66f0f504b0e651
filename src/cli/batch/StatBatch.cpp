#include "cli/batch/StatBatch.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "cli/batch/BatchOutput.hpp"
#include "cli/batch/StatWriter.hpp"
#include "cli/work/ParallelWork.hpp"
#include "cli/work/ProgressBar.hpp"
#include "study/ArgumentNames.hpp"
#include "study/CsvWriter.hpp"
#include "study/StoredNumbers.hpp"

namespace varnel {

namespace {

// Rows written to a CSV output at a time.
constexpr std::size_t CsvRowsPerWrite = 4096;
// Used whatever the input's line ends were, unlike the streamed output, which follows the input.
constexpr std::string_view StatCsvLineEnd = "\r\n";

// A value as the CSV output shows it: a missing number empty (a tagged one
// as Stata writes it, ".a"), a user-missing number as itself.
std::string DisplayText(const StatColumn& column, const StatValue& value) {
    if (column.isText()) return std::string(value.text);
    if (value.tag != 0) return std::string(".") + value.tag;
    if (value.systemMissing) return "";
    return StoredNumberText(value.number);
}

// A score as the entry rules read it: a number by its value, a text column's
// cell as a CSV cell, every kind of missing blank.
void ReadScoreCell(const StatColumn& column, const StatValue& value, StudyCell& cell) {
    const bool missing = IsMissingValue(column, value);
    cell.isNumber = !column.isText() && !missing;
    cell.number = value.number;
    if (column.isText() && !missing) {
        cell.text = value.text;
    } else {
        cell.text.clear();
    }
}

// The cells of row r that the scorer reads: the scores, and the group as
// its text or its label.
void ReadRowCells(const StatTable& table, const BatchColumns& columns, const ScaleDescription& scale,
                  std::size_t r, std::vector<StudyCell>& cells) {
    for (const int c : columns.score) {
        if (c < 0) continue;
        const auto column = static_cast<std::size_t>(c);
        ReadScoreCell(table.columns[column], table.value(r, column), cells[column]);
    }
    if (columns.group < 0) return;
    const auto group = static_cast<std::size_t>(columns.group);
    cells[group].isNumber = false;
    cells[group].text = StatEntryText(table, table.columns[group], table.value(r, group), &scale);
}

// The quick way for a row whose scores are whole numbers in range or
// missing: the scores read straight from the table, and a number group's
// normative group found once for each distinct value, not on every row.
// What the scorer's scorePlain() makes of the row's cells, the same.
class PlainRowReader {
public:
    PlainRowReader(const StatTable& table, const BatchColumns& columns, BatchRowScorer& scorer)
        : m_table(table), m_columns(columns), m_scorer(scorer) {}

    bool score(std::size_t r, PlainRow& row) {
        const std::optional<std::size_t> group = groupOf(r);
        if (!group) return false;
        std::array<std::int32_t, 3> scores{BlankScore, BlankScore, BlankScore};
        for (std::size_t i = 0; i < scores.size(); ++i) {
            if (m_columns.score[i] < 0) continue;
            const auto c = static_cast<std::size_t>(m_columns.score[i]);
            const StatColumn& column = m_table.columns[c];
            const StatValue value = m_table.value(r, c);
            if (IsMissingValue(column, value)) continue;  // blank
            if (!(column.isText() ? ReadPlainScore(value.text, scores[i])
                                  : ReadPlainScore(value.number, scores[i]))) {
                return false;
            }
        }
        return m_scorer.scorePlain(*group, scores, row);
    }

private:
    std::optional<std::size_t> groupOf(std::size_t r) {
        if (m_columns.group < 0) return m_scorer.plainGroup();
        const auto c = static_cast<std::size_t>(m_columns.group);
        const StatColumn& column = m_table.columns[c];
        const StatValue value = m_table.value(r, c);
        const auto findGroup = [&] {
            return m_scorer.plainGroup(StatEntryText(m_table, column, value, &m_scorer.scale()));
        };
        if (column.isText()) return findGroup();
        const auto bits = std::bit_cast<std::uint64_t>(value.number);
        for (const KnownGroup& known : m_known) {
            if (known.bits == bits && known.systemMissing == value.systemMissing && known.tag == value.tag) {
                return known.group;
            }
        }
        const std::optional<std::size_t> group = findGroup();
        if (m_known.size() < MostKnownGroups)
            m_known.push_back({bits, value.systemMissing, value.tag, group});
        return group;
    }

    // A group column holds a few distinct values; one that holds many (an
    // id taken for the group) has its first ones kept.
    static constexpr std::size_t MostKnownGroups = 32;
    struct KnownGroup {
        std::uint64_t bits = 0;
        bool systemMissing = false;
        char tag = 0;
        std::optional<std::size_t> group;
    };
    const StatTable& m_table;
    const BatchColumns& m_columns;
    BatchRowScorer& m_scorer;
    std::vector<KnownGroup> m_known;
};

struct ScoredTable {
    std::vector<ScoredRow> rows;  // pointing to cells that the scorer owns
    BatchTally tally;
};

ScoredTable ScoreRows(const StatTable& table, const BatchColumns& columns, BatchRowScorer& scorer,
                      const WorkOptions& work) {
    ScoredTable scored;
    std::vector<ScoredRow>& rows = scored.rows;
    rows.resize(table.rowCount());
    std::mutex tallying;
    std::optional<ProgressBar> bar;
    if (work.progress != nullptr) {
        bar.emplace(*work.progress, "Scoring rows", rows.size());
    }
    std::atomic<std::size_t> done{0};
    std::mutex barDrawing;
    ParallelRowRunner(work.threads).run(rows.size(), [&](std::size_t begin, std::size_t end) {
        WorksheetEntries entries = scorer.newEntries();
        std::vector<StudyCell> cells(table.columns.size());
        BatchRow row;
        PlainRow plain;
        PlainRowReader plainRows(table, columns, scorer);
        BatchTally tally;
        for (std::size_t r = begin; r != end; ++r) {
            // Most rows are whole numbers in range: their cells are looked
            // up; any other row is checked in full, messages and all.
            if (plainRows.score(r, plain)) {
                tally.addPlain(plain);
                rows[r] = KeptOf(plain);
                continue;
            }
            ReadRowCells(table, columns, scorer.scale(), r, cells);
            scorer.score(cells, entries, row);
            tally.add(row);
            rows[r] = KeptOf(row);
        }
        {
            const std::lock_guard<std::mutex> lock(tallying);
            scored.tally += tally;
        }
        const std::size_t scored = done += end - begin;
        // Whichever thread finds the bar free draws it.
        if (bar && barDrawing.try_lock()) {
            bar->update(scored);
            barDrawing.unlock();
        }
    });
    return scored;
}

void WriteCsv(const StatTable& table, const std::vector<ScoredRow>& rows, const BatchRequest& request,
              const std::function<void(std::string_view)>& write) {
    const std::vector<std::size_t> slots = ScaleSlots(*request.scale);
    std::string out;
    AppendBatchHeader(out, ColumnNames(table), request, StatCsvLineEnd);
    std::vector<std::string> cells(table.columns.size());
    BatchRow row;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            cells[c] = DisplayText(table.columns[c], table.value(r, c));
        }
        row.error = rows[r].error;
        row.cells = rows[r].cells;
        for (std::size_t k = 0; k < row.results.size(); ++k) row.results[k].rawScore = rows[r].rawScores[k];
        AppendBatchRow(out, cells, row, slots, StatCsvLineEnd);
        if ((r + 1) % CsvRowsPerWrite == 0) {
            write(out);
            out.clear();
        }
    }
    write(out);
}

// A number as a person types it and as it is written back: an optional
// minus, digits without a leading zero (codes such as 007 stay text), and
// a fraction without a trailing zero. Fifteen digits at most, which a
// double holds exactly.
bool IsPlainNumber(std::string_view cell) {
    constexpr std::size_t MostDigits = 15;
    std::size_t i = cell.starts_with('-') ? 1 : 0;
    const std::size_t start = i;
    while (i < cell.size() && cell[i] >= '0' && cell[i] <= '9') ++i;
    const std::size_t whole = i - start;
    // ".5" has no digit before the point and "007" has a leading zero, so both stay text; "0.5"
    // passes because its whole part is a single 0.
    if (whole == 0 || (whole > 1 && cell[start] == '0')) return false;
    std::size_t fraction = 0;
    if (i < cell.size() && cell[i] == '.') {
        ++i;
        while (i < cell.size() && cell[i] >= '0' && cell[i] <= '9') ++i, ++fraction;
        // cell[i - 1] is the last character of the fraction, so "1.50" is refused, and so is "5."
        // with no fraction at all.
        if (fraction == 0 || cell[i - 1] == '0') return false;
    }
    // Text left over after the number, such as the comma in "1,5" or an exponent, also makes the
    // cell plain text.
    return i == cell.size() && whole + fraction <= MostDigits;
}

// Every cell a plain number or empty, at least one a number.
bool IsNumberColumn(const StatTable& table, std::size_t c) {
    bool number = false;
    const StatCells& cells = table.values(c);
    for (std::size_t r = 0; r < cells.size(); ++r) {
        const std::string_view cell = cells.at(r).text;
        if (cell.empty()) continue;
        if (!IsPlainNumber(cell)) return false;
        number = true;
    }
    return number;
}

void MakeNumberColumn(StatTable& table, std::size_t c) {
    StatColumn& column = table.columns[c];
    column.type = READSTAT_TYPE_DOUBLE;
    column.storageWidth = 8;
    column.measure = READSTAT_MEASURE_SCALE;
    StatCells numbers;
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        StatValue value = table.value(r, c);
        value.systemMissing = value.text.empty();
        if (!value.systemMissing) value.number = std::strtod(std::string(value.text).c_str(), nullptr);
        value.text = {};
        numbers.push(value);
    }
    table.setValues(c, std::move(numbers));
}

}  // namespace

std::string StatEntryText(const StatTable& table, const StatColumn& column, const StatValue& value,
                          const ScaleDescription* groups) {
    if (IsMissingValue(column, value)) return "";
    std::string stored = column.isText() ? std::string(value.text) : StoredNumberText(value.number);
    if (groups != nullptr && !groups->groupNamed(stored)) {
        if (const std::string* label = ValueLabel(table, column, value)) return *label;
    }
    return stored;
}

StatTable StatTableOfCsv(std::string_view text, char delimiter) {
    StatTable table;
    StatColumn textColumn;
    textColumn.type = READSTAT_TYPE_STRING;
    textColumn.storageWidth = 1;
    textColumn.measure = READSTAT_MEASURE_NOMINAL;
    std::size_t r = 0;
    const std::vector<std::string> header =
        ReadCsvRecords(text, delimiter, [&](const std::vector<std::string>& cells) {
            // Every record is as wide as the header.
            table.columns.resize(cells.size(), textColumn);
            for (std::size_t c = 0; c < cells.size(); ++c) {
                StatColumn& column = table.columns[c];
                column.storageWidth = std::max(column.storageWidth, cells[c].size());
                table.setValue(r, c, {0, cells[c], false, 0});
            }
            ++r;
        });
    table.columns.resize(header.size(), textColumn);
    for (std::size_t c = 0; c < header.size(); ++c) table.columns[c].name = header[c];
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (IsNumberColumn(table, c)) MakeNumberColumn(table, c);
    }
    return table;
}

BatchTally ScoreStatTable(const StatTable& table, const BatchColumns& columns,
                          const StatBatchFormats& formats, const BatchRequest& request,
                          const WorkOptions& work, const std::function<void(std::string_view)>& write) {
    BatchRowScorer scorer(columns, request);
    const ScoredTable scored = ScoreRows(table, columns, scorer, work);
    if (formats.output == DataFormat::Csv) {
        WriteCsv(table, scored.rows, request, write);
    } else {
        WriteStatFile(formats.output, table, formats.input, scored.rows, request, write, formats.dtaVersion,
                      formats.compressSav);
    }
    return scored.tally;
}

BatchScores ScoreBatchRows(const std::vector<std::vector<std::string>>& rows, const BatchColumns& columns,
                           const BatchRequest& request, const WorkOptions& work) {
    BatchScores scores;
    scores.scorer = std::make_unique<BatchRowScorer>(columns, request);
    BatchRowScorer& scorer = *scores.scorer;
    scores.rows.resize(rows.size());
    ParallelRowRunner(work.threads).run(rows.size(), [&](std::size_t begin, std::size_t end) {
        WorksheetEntries entries = scorer.newEntries();
        for (std::size_t r = begin; r != end; ++r) {
            scorer.score(rows[r], entries, scores.rows[r]);
        }
    });
    scores.distinctInputs = scorer.distinctInputs();
    return scores;
}

}  // namespace varnel
