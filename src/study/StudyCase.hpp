// One case whose scores come as a package's values: numbers by their values,
// texts as typed, so that a case report reads 0.0001 or 1e-6 as the batch of
// a statistical file does rather than through a text made for the number.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "scoring/ComputeRun.hpp"
#include "study/ArgumentRecord.hpp"
#include "study/StoredNumbers.hpp"

namespace varnel {

struct StudyCase {
    WorksheetEntries entries;  // the texts, empty where a number was given
    StoredScores stored;       // the numbers, by field
};

// One cell per score field, in field order. A text is entered as typed, a
// number is stored; a missing number (NaN) leaves its field blank.
Resolved<StudyCase> CaseOfCells(const SharedScale& scale, std::optional<std::size_t> group,
                                const std::vector<StudyCell>& cells);

// The Compute command on such a case: the texts checked as the worksheet
// checks them, the numbers as a statistical file's are, the first failure
// in field order the one message.
std::variant<ComputedCase, UserMessage> ComputeStudyCase(const StudyCase& studyCase,
                                                         const ComputeOptions& options);

}  // namespace varnel
