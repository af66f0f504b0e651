#include "cli/BatchScoring.hpp"

#include <optional>
#include <variant>

#include "cli/CaseCounts.hpp"
#include "cli/MessageText.hpp"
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
        : columns_(columns), request_(request), intervals_(request.method, request.intervalLevel) {
        LoadScaleNorms(norms_[0], request.scale, PatientGender::Female);
        LoadScaleNorms(norms_[1], request.scale, PatientGender::Male);
        entries_.scale = request.scale;
        entries_.genderSelectorEnabled = request.scale == ScaleKind::Hads;
        const auto captions = FieldCaptions(request.scale);
        for (std::size_t i = 0; i < captions.size(); ++i) {
            entries_.fieldCaptions[i] = std::string(captions[i]);
        }
    }

    BatchRow Score(const std::vector<std::string>& cells) {
        BatchRow row;
        if (!ReadGender(cells, row.error)) {
            return row;
        }
        for (std::size_t i = 0; i < columns_.score.size(); ++i) {
            const int column = columns_.score[i];
            // A cell of blanks is a blank field, as an empty one is.
            entries_.fieldTexts[i] = column < 0 || TrimBlanks(cells[static_cast<std::size_t>(column)]).empty()
                                         ? std::string()
                                         : cells[static_cast<std::size_t>(column)];
        }
        const auto checked = CheckWorksheetEntries(entries_, BatchDecimalSeparator);
        if (const auto* message = std::get_if<UserMessage>(&checked)) {
            row.error = MessageOneLine(message->text);
            return row;
        }
        const ScaleNorms& norms = norms_[entries_.gender == PatientGender::Male ? 1 : 0];
        row.results = ScoreCaseCounts(norms, request_.scale, std::get<CheckedEntries>(checked));
        for (std::size_t k = 0; k < SlotCount; ++k) {
            if (row.results[k].entered) {
                row.distinct[k] = static_cast<long>(intervals_.Add(EngineInputOf(norms, row.results[k])));
            }
        }
        return row;
    }

    DistinctIntervals& Intervals() { return intervals_; }

private:
    // False (with the message) for a gender cell that names no gender.
    bool ReadGender(const std::vector<std::string>& cells, std::string& error) {
        if (columns_.gender < 0) {
            return true;
        }
        const std::string& cell = cells[static_cast<std::size_t>(columns_.gender)];
        entries_.gender = ParseGender(cell);
        if (!entries_.gender && !TrimBlanks(cell).empty()) {
            error = MessageOneLine(UnknownGenderMessage(cell));
            return false;
        }
        return true;
    }

    const BatchColumns& columns_;
    const BatchRequest& request_;
    std::array<ScaleNorms, 2> norms_{};  // female, male
    WorksheetEntries entries_;
    DistinctIntervals intervals_;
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
        scores.rows.push_back(scorer.Score(cells));
        if (bar && scores.rows.size() % RowsPerProgressUpdate == 0) {
            bar->Update(scores.rows.size());
        }
    }
    bar.reset();
    DistinctIntervals& intervals = scorer.Intervals();
    intervals.ComputeAll(work);
    for (BatchRow& row : scores.rows) {
        for (std::size_t k = 0; k < SlotCount; ++k) {
            if (row.distinct[k] >= 0) {
                ApplyLimits(row.results[k], intervals.Limits(static_cast<std::size_t>(row.distinct[k])));
            }
        }
    }
    scores.distinctInputs = intervals.Size();
    return scores;
}

}  // namespace varnel
