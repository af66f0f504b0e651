// The names by which the command line refers to scales, genders and methods
// (the scales' own names come from the core's catalogue).
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engines/IntervalEngines.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {

// Lower-case names for the argument parser.
const std::map<std::string, ScaleKind>& ScaleKeys();
// The scales' names in the catalogue's order, the last two joined by
// lastJoin: "dass, dass21, hads, panas or sad".
std::string ScaleKeyList(std::string_view lastJoin);
const std::map<std::string, PatientGender>& GenderKeys();
const std::map<std::string, IntervalMethod>& MethodKeys();

// "female", "male", "f" or "m" in any case, surrounding blanks ignored.
std::optional<PatientGender> ParseGender(std::string_view text);

// "Bayesian", "classical" or "mid-p", for headings.
std::string_view MethodTitle(IntervalMethod method);

}  // namespace varnel
