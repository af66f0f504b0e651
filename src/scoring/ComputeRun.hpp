// The Compute command's logic below the windows: checking the worksheet's
// entries and scoring a case with the chosen engine.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>

#include "engines/IntervalEngines.hpp"
#include "norms/ScaleNorms.hpp"
#include "scoring/PercentileRank.hpp"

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

// The gender check, then the score fields in order; the first failure wins.
std::variant<CheckedEntries, UserMessage> CheckWorksheetEntries(const WorksheetEntries& entries,
                                                                char decimalSeparator);

// 95 for the first item of the level selector, 90 for the second.
Real IntervalLevelFromIndex(int itemIndex);

// Raw score, counts and PR of every present, entered slot and of the
// composite when its rule holds; the limits stay 0.
CaseResults ScoreCaseCounts(const ScaleNorms& norms, ScaleKind scale, const CheckedEntries& entries);

// Counts and PR of one slot (1 to 4) at the result's raw score.
void ScoreSlotCounts(const ScaleNorms& norms, int slot, SubscaleResult& result);

// Loads the norms of the scale and scores every present, entered slot (the
// composite when its rule holds) with the engine of the method.
CaseResults ScoreCase(ScaleKind scale, PatientGender gender, const CheckedEntries& entries,
                      IntervalMethod method, Real intervalLevel);

}  // namespace varnel
