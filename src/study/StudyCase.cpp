/*
 * Builds a case from a package's cells and computes it. Each cell goes either to the entry texts
 * or to the stored numbers at the same field index, and a missing number goes to neither.
 * Computing then merges the checks of both into one FieldChecks before any score is calculated.
 */
#include "study/StudyCase.hpp"

#include <cstddef>

#include "study/ArgumentResolution.hpp"

namespace varnel {

Resolved<StudyCase> CaseOfCells(const SharedScale& scale, std::optional<std::size_t> group,
                                const std::vector<StudyCell>& cells) {
    // Precedes the loop, which uses the cell's position as an index into fieldTexts and stored.
    if (std::optional<ArgumentRecord> wrong = CheckScoreCount(*scale, cells.size())) return std::move(*wrong);
    StudyCase studyCase{BlankCaseEntries(scale, group), {}};
    for (std::size_t field = 0; field < cells.size(); ++field) {
        const StudyCell& cell = cells[field];
        if (!cell.isNumber) {
            studyCase.entries.fieldTexts[field] = cell.text;
        } else if (!IsMissingStoredNumber(cell.number)) {
            studyCase.stored[field] = cell.number;
        }
    }
    return studyCase;
}

std::variant<ComputedCase, UserMessage> ComputeStudyCase(const StudyCase& studyCase,
                                                         const ComputeOptions& options) {
    const WorksheetEntries& entries = studyCase.entries;
    if (std::optional<UserMessage> message = CheckGroupChosen(entries)) return std::move(*message);
    FieldChecks checks = CheckScoreFields(entries, options.decimalSeparator);
    // Must follow CheckScoreFields, whose result it completes: until here a field given as a
    // number counts only by its empty text.
    CheckStoredScores(studyCase.stored, entries, options.decimalSeparator, checks);
    for (std::optional<UserMessage>& failure : checks.failed) {
        if (failure) return std::move(*failure);
    }
    return ComputeCheckedCase(entries, checks.passed, options);
}

}  // namespace varnel
