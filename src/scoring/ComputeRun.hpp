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
#include "norms/ScaleCatalogue.hpp"
#include "scoring/PercentileRank.hpp"
#include "scoring/ProfileChart.hpp"

namespace varnel {

// What the worksheet holds when "Compute" is pressed.
struct WorksheetEntries {
    SharedScale scale = BuiltInScale(ScaleKind::DassFull);
    bool groupSelectorEnabled = false;         // the worksheet's gender selector, where the scale has groups
    std::optional<std::size_t> group;          // the normative group (the gender's item); none chosen: empty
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

// The message when the scale needs a group (the HADS: a gender), none is
// chosen and the scale has no default group.
std::optional<UserMessage> CheckGroupChosen(const WorksheetEntries& entries);

// The group the norms are taken from: the chosen one, else the scale's
// default, else the first (the HADS's women).
std::size_t NormGroupOf(const WorksheetEntries& entries);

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
CaseResults ScoreCaseCounts(const ScaleNorms& norms, const ScaleDescription& scale,
                            const CheckedEntries& entries);

// Scores every present, entered slot (the composite when its rule holds)
// against the norms of the group, with the engine of the method.
CaseResults ScoreCase(const ScaleDescription& scale, std::size_t group, const CheckedEntries& entries,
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
// to show), then the norms of the group, the scores, the limits and the report.
std::variant<ComputedCase, UserMessage> Compute(const WorksheetEntries& entries,
                                                const ComputeOptions& options);

// The Compute command after the entry checks: the fields that passed them are
// scored and reported.
ComputedCase ComputeCheckedCase(const WorksheetEntries& entries, const CheckedEntries& checked,
                                const ComputeOptions& options);

}  // namespace varnel
