// The package's arguments resolved by the core's rules; a bad one throws
// std::invalid_argument (Python's ValueError) naming the argument.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engines/IntervalEngines.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"
#include "study/ArgumentRecord.hpp"
#include "study/StudyCase.hpp"

namespace varnel::python {

// A scale as Python holds it: a built-in one looked up by its key, or one
// read from a norms file (varnel.Norms keeps it).
struct ScaleHandle {
    SharedScale scale;
};

// The core's record in Python's terms: the keyword arguments by their names
// (scale, columns=, prefix=, ...). groupArgument names the argument a group
// fault is about: "gender", "group", "gender_column" or "group_column".
std::string PythonWords(const ArgumentRecord& error, const std::string& groupArgument);
// build_norms()'s arguments: like=, subscales=, title=, key=, reliability=,
// low_ranks_of_concern= and group_column=; the column faults as above.
std::string NormsBuildWords(const ArgumentRecord& error);

ScaleHandle ScaleArgument(const std::string& key);
IntervalMethod MethodArgument(const std::string& key);
int LevelArgument(double level);
// The normative group named by a label or code, any case; None is none. A
// scale without groups ignores the argument. `argument` names it in messages.
std::optional<std::size_t> GroupArgument(const ScaleDescription& scale,
                                         const std::optional<std::string>& name, const std::string& argument);
// A case's scores, one cell per score field: numbers by their values.
void CheckScoreCountArgument(const ScaleDescription& scale, std::size_t count);
StudyCase CaseArgument(const SharedScale& scale, std::optional<std::size_t> group,
                       const std::vector<StudyCell>& scores);
// A subscale by its column key ("depression"; "gpd" for the composite).
SubscaleSlot SubscaleArgument(const ScaleDescription& scale, const std::string& key);

// The group the norms need: the scale's message where its norms depend on a
// group, none was given and there is no default.
std::size_t NormsGroup(const SharedScale& scale, const std::optional<std::size_t>& group,
                       const std::string& argument);

}  // namespace varnel::python
