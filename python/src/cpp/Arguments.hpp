// The package's arguments read by the names varnel-score takes; a bad one
// throws std::invalid_argument (Python's ValueError) naming the argument.
#pragma once

#include <optional>
#include <string>

#include "engines/IntervalEngines.hpp"
#include "norms/ScaleNorms.hpp"

namespace varnel::python {

ScaleKind ScaleArgument(const std::string& key);
IntervalMethod MethodArgument(const std::string& key);
int LevelArgument(int level);
// An empty gender is none.
std::optional<PatientGender> GenderArgument(const std::string& name);
// A subscale by its column key ("depression"; "gpd" for the composite).
SubscaleSlot SubscaleArgument(ScaleKind scale, const std::string& key);

// The gender the norms need: the worksheet's message where the scale's norms
// depend on one and none was given.
PatientGender NormsGender(ScaleKind scale, const std::optional<PatientGender>& gender);

}  // namespace varnel::python
