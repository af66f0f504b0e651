#include "cli/BatchScoring.hpp"

#include <optional>
#include <variant>

#include "cli/CaseCounts.hpp"
#include "cli/MessageText.hpp"
#include "cli/MissingValues.hpp"
#include "cli/ProgressBar.hpp"
#include "cli/ScaleChoices.hpp"
#include "norms/FieldCaptions.hpp"
#include "scoring/ComputeRun.hpp"

namespace varnel {

namespace {

// CSV files are the same in every locale: messages print a point.
constexpr char BatchDecimalSeparator = '.';
constexpr std::size_t RowsPerProgressUpdate = 4096;

class RowScorer {
public:
    RowScorer(const BatchColumns& columns, const BatchRequest& request)
        : m_columns(columns), m_request(request), m_intervals(request.method, request.intervalLevel) {
        LoadScaleNorms(m_norms[0], request.scale, PatientGender::Female);
        LoadScaleNorms(m_norms[1], request.scale, PatientGender::Male);
        m_entries.scale = request.scale;
        m_entries.genderSelectorEnabled = request.scale == ScaleKind::Hads;
        const auto captions = FieldCaptions(request.scale);
        for (std::size_t i = 0; i < captions.size(); ++i) {
            m_entries.fieldCaptions[i] = std::string(captions[i]);
        }
    }

    BatchRow score(const std::vector<std::string>& cells) {
        BatchRow row;
        if (!readGender(cells, row.error)) {
            return row;
        }
        for (std::size_t i = 0; i < m_columns.score.size(); ++i) {
            const int column = m_columns.score[i];
            // A missing-value code is a blank field, as an empty cell is.
            m_entries.fieldTexts[i] =
                column < 0 || IsMissingScoreCell(cells[static_cast<std::size_t>(column)])
                    ? std::string()
                    : cells[static_cast<std::size_t>(column)];
        }
        const auto checked = CheckWorksheetEntries(m_entries, BatchDecimalSeparator);
        if (const auto* message = std::get_if<UserMessage>(&checked)) {
            row.error = MessageOneLine(message->text);
            return row;
        }
        const ScaleNorms& norms = m_norms[m_entries.gender == PatientGender::Male ? 1 : 0];
        row.results = ScoreCaseCounts(norms, m_request.scale, std::get<CheckedEntries>(checked));
        for (std::size_t k = 0; k < SlotCount; ++k) {
            if (row.results[k].entered) {
                row.distinct[k] = static_cast<long>(m_intervals.add(EngineInputOf(norms, row.results[k])));
            }
        }
        return row;
    }

    DistinctIntervals& intervals() { return m_intervals; }

private:
    // False (with the message) for a gender cell that names no gender.
    bool readGender(const std::vector<std::string>& cells, std::string& error) {
        if (m_columns.gender < 0) {
            return true;
        }
        const std::string& cell = cells[static_cast<std::size_t>(m_columns.gender)];
        m_entries.gender = ParseGender(cell);
        if (!m_entries.gender && !IsMissingCode(cell)) {
            error = MessageOneLine(UnknownGenderMessage(cell));
            return false;
        }
        return true;
    }

    const BatchColumns& m_columns;
    const BatchRequest& m_request;
    std::array<ScaleNorms, 2> m_norms{};  // female, male
    WorksheetEntries m_entries;
    DistinctIntervals m_intervals;
};

}  // namespace

std::string UnknownGenderMessage(const std::string& cell) {
    return "Unknown gender \"" + cell + "\": use female, male, f or m";
}

BatchScores ScoreBatchRows(const std::vector<std::vector<std::string>>& rows, const BatchColumns& columns,
                           const BatchRequest& request, const WorkOptions& work) {
    RowScorer scorer(columns, request);
    BatchScores scores;
    scores.rows.reserve(rows.size());
    std::optional<ProgressBar> bar;
    if (work.progress != nullptr) {
        bar.emplace(*work.progress, "Checking rows", rows.size());
    }
    for (const auto& cells : rows) {
        scores.rows.push_back(scorer.score(cells));
        if (bar && scores.rows.size() % RowsPerProgressUpdate == 0) {
            bar->update(scores.rows.size());
        }
    }
    bar.reset();
    DistinctIntervals& intervals = scorer.intervals();
    intervals.computeAll(work);
    for (BatchRow& row : scores.rows) {
        for (std::size_t k = 0; k < SlotCount; ++k) {
            if (row.distinct[k] >= 0) {
                ApplyLimits(row.results[k], intervals.limits(static_cast<std::size_t>(row.distinct[k])));
            }
        }
    }
    scores.distinctInputs = intervals.size();
    return scores;
}

}  // namespace varnel
