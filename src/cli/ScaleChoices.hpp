// The names by which the command line and the CSV files refer to scales,
// subscales, genders and methods.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engines/IntervalEngines.hpp"
#include "norms/ScaleNorms.hpp"

namespace varnel {

struct ScaleChoice {
    std::string_view key;    // command-line name, e.g. "dass21"
    std::string_view title;  // as the report names the scale, e.g. "DASS-21"
    // Per slot (index 0 is slot 1): the CSV column name and the display name;
    // empty where the scale lacks the slot.
    std::array<std::string_view, SlotCount> slotKeys;
    std::array<std::string_view, SlotCount> slotNames;
    int fieldCount = 2;  // score fields in use: 3 for the two DASS forms
};

const ScaleChoice& ScaleChoiceOf(ScaleKind scale);

// Lower-case names for the argument parser.
const std::map<std::string, ScaleKind>& ScaleKeys();
const std::map<std::string, PatientGender>& GenderKeys();
const std::map<std::string, IntervalMethod>& MethodKeys();

// "female", "male", "f" or "m" in any case, surrounding blanks ignored.
std::optional<PatientGender> ParseGender(std::string_view text);

// "Bayesian", "classical" or "mid-p", for headings.
std::string_view MethodTitle(IntervalMethod method);

std::string ToLowerAscii(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

}  // namespace varnel
