// The Compute command below the windows: checking the worksheet's entries,
// scoring the case with the chosen engine and writing its report. The windows,
// the page and varnel-score call Compute and show its answer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engines/IntervalEngines.hpp"
#include "norms/ScaleNorms.hpp"
#include "scoring/PercentileRank.hpp"
#include "scoring/ProfileChart.hpp"

namespace varnel {

// What the worksheet holds when "Compute" is pressed.
struct WorksheetEntries {
    ScaleKind scale = ScaleKind::DassFull;
    bool genderSelectorEnabled = false;
    std::optional<PatientGender> gender;       // no item chosen: empty
    std::array<std::string, 3> fieldTexts;     // txtInput1..3
    std::array<std::string, 3> fieldCaptions;  // Label1..3
};

// One message for the user, shown by the window.
struct UserMessage {
    enum class Kind { Information, Warning };
    Kind kind = Kind::Warning;
    std::string title;
    std::string text;     // '\r' marks a line break
    int focusField = -1;  // 0..2: the score field to focus; -1: none
};

// The entries that passed every check.
struct CheckedEntries {
    std::array<bool, 3> entered{};
    std::array<double, 3> values{};
};

// The message when the scale needs a gender and none is chosen.
std::optional<UserMessage> CheckGenderChosen(const WorksheetEntries& entries);

// Every score field on its own: the entered ones that pass, and the message
// of each one that fails. A study scores what it can of a row; the worksheet
// shows the first message only.
struct FieldChecks {
    CheckedEntries passed;
    std::array<std::optional<UserMessage>, 3> failed;
};
FieldChecks CheckScoreFields(const WorksheetEntries& entries, char decimalSeparator);

// The gender check, then the score fields in order; the first failure wins.
std::variant<CheckedEntries, UserMessage> CheckWorksheetEntries(const WorksheetEntries& entries,
                                                                char decimalSeparator);

// 95 for the first item of the level selector, 90 for the second.
Real IntervalLevelFromIndex(int itemIndex);

// Raw score, counts and PR of every present, entered slot and of the
// composite when its rule holds; the limits stay 0.
CaseResults ScoreCaseCounts(const ScaleNorms& norms, ScaleKind scale, const CheckedEntries& entries);

// Loads the norms of the scale and scores every present, entered slot (the
// composite when its rule holds) with the engine of the method.
CaseResults ScoreCase(ScaleKind scale, PatientGender gender, const CheckedEntries& entries,
                      IntervalMethod method, Real intervalLevel);

// Everything of a computation that is not an entry of the score fields.
struct ComputeOptions {
    IntervalMethod method = IntervalMethod::Bayesian;
    Real intervalLevel = 95;
    bool listSummary = true;  // "List" rather than "Suppress listing"
    std::string notesCaption = "User's Notes:";
    std::vector<std::string> notesLines;  // the notes as the notes field shows them
    bool resultsTextEmpty = true;         // whether the results text holds no line yet
    char decimalSeparator = '.';
};

// A computation that passed its checks: the report's lines to append and the
// scored case (for the profile and for machine-readable output).
struct ComputedCase {
    std::vector<std::string> reportLines;
    ScoredCase scored;
};

// The Compute command: the entry checks (the first failure is the one message
// to show), then the norms of the scale (for the HADS, Male's or else
// Female's), the scores, the limits and the report.
std::variant<ComputedCase, UserMessage> Compute(const WorksheetEntries& entries,
                                                const ComputeOptions& options);

}  // namespace varnel
