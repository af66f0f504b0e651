/*
 * Turns batch rows into scores: each row's cells are copied into worksheet entries, checked by the
 * worksheet's rules, counted against the norms and given interval limits. BatchRowScorer holds
 * what the rows share, namely the norms of both genders and the interval cache, while the entries
 * and the output row belong to the caller. ScoreBatchRows spreads the rows over threads, each
 * range filling its own entries. A row that fails a check keeps its message and empty results, and
 * the run goes on.
 */
#include "cli/BatchScoring.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <variant>

#include "cli/CaseCounts.hpp"
#include "cli/MessageText.hpp"
#include "cli/MissingValues.hpp"
#include "cli/ParallelFor.hpp"
#include "cli/ScaleChoices.hpp"
#include "norms/FieldCaptions.hpp"

namespace varnel {

namespace {

// CSV files are the same in every locale: messages print a point.
constexpr char BatchDecimalSeparator = '.';

}  // namespace

BatchRowScorer::BatchRowScorer(const BatchColumns& columns, const BatchRequest& request)
    : m_columns(columns), m_request(request), m_intervals(request.method, request.intervalLevel) {
    // The order matters: score picks index 1 for male and index 0 otherwise.
    LoadScaleNorms(m_norms[0], request.scale, PatientGender::Female);
    LoadScaleNorms(m_norms[1], request.scale, PatientGender::Male);
    m_blankEntries.scale = request.scale;
    m_blankEntries.genderSelectorEnabled = request.scale == ScaleKind::Hads;
    const auto captions = FieldCaptions(request.scale);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        m_blankEntries.fieldCaptions[i] = std::string(captions[i]);
    }
}

// Apart from m_intervals, this writes only to entries and row, so threads may call it together if
// each passes its own. Cells are indexed unchecked and must reach every mapped column.
void BatchRowScorer::score(const std::vector<std::string>& cells, WorksheetEntries& entries, BatchRow& row) {
    row.error.clear();
    row.results = {};
    row.cells = {};
    if (!readGender(cells, entries, row.error)) {
        return;
    }
    for (std::size_t i = 0; i < m_columns.score.size(); ++i) {
        const int column = m_columns.score[i];
        // A missing-value code is a blank field, as an empty cell is.
        if (column < 0 || IsMissingScoreCell(cells[static_cast<std::size_t>(column)])) {
            // The entries still hold the previous row's text, so a blank field has to be cleared
            // explicitly.
            entries.fieldTexts[i].clear();
        } else {
            entries.fieldTexts[i] = cells[static_cast<std::size_t>(column)];
        }
    }
    const auto checked = CheckWorksheetEntries(entries, BatchDecimalSeparator);
    if (const auto* message = std::get_if<UserMessage>(&checked)) {
        row.error = MessageOneLine(message->text);
        return;
    }
    // Anything but Male, an unset gender included, reads the first table.
    const ScaleNorms& norms = m_norms[entries.gender == PatientGender::Male ? 1 : 0];
    row.results = ScoreCaseCounts(norms, m_request.scale, std::get<CheckedEntries>(checked));
    for (std::size_t k = 0; k < SlotCount; ++k) {
        SubscaleResult& result = row.results[k];
        if (result.entered) {
            // Only the first call for an input formats the PR; later rows with equal counts get
            // the same cells.
            row.cells[k] = &m_intervals.of(EngineInputOf(norms, result), result.pr);
            ApplyLimits(result, row.cells[k]->limits);
        }
    }
}

// False (with the message) for a gender cell that names no gender.
bool BatchRowScorer::readGender(const std::vector<std::string>& cells, WorksheetEntries& entries,
                                std::string& error) const {
    if (m_columns.gender < 0) {
        return true;
    }
    const std::string& cell = cells[static_cast<std::size_t>(m_columns.gender)];
    entries.gender = ParseGender(cell);
    // A missing code passes with the gender unset, which leaves the decision to
    // CheckWorksheetEntries.
    if (!entries.gender && !IsMissingCode(cell)) {
        error = MessageOneLine(UnknownGenderMessage(cell));
        return false;
    }
    return true;
}

std::string UnknownGenderMessage(const std::string& cell) {
    return "Unknown gender \"" + cell + "\": use female, male, f or m";
}

BatchScores ScoreBatchRows(const std::vector<std::vector<std::string>>& rows, const BatchColumns& columns,
                           const BatchRequest& request, const WorkOptions& work) {
    BatchRowScorer scorer(columns, request);
    BatchScores scores;
    // Sized before the threads start, so each writes its own element and nothing is reallocated.
    scores.rows.resize(rows.size());
    WithThreads(work.threads, [&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, rows.size()),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              WorksheetEntries entries = scorer.newEntries();
                              for (std::size_t r = range.begin(); r != range.end(); ++r) {
                                  scorer.score(rows[r], entries, scores.rows[r]);
                              }
                          });
    });
    scores.distinctInputs = scorer.distinctInputs();
    return scores;
}

}  // namespace varnel
