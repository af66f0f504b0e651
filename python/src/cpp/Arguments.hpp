// The package's arguments read by the names varnel-score takes; a bad one
// throws std::invalid_argument (Python's ValueError) naming the argument.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engines/IntervalEngines.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel::python {

// A scale as Python holds it: a built-in one looked up by its key, or one
// read from a norms file (varnel.Norms keeps it).
struct ScaleHandle {
    SharedScale scale;
};

ScaleHandle ScaleArgument(const std::string& key);
IntervalMethod MethodArgument(const std::string& key);
int LevelArgument(int level);
// The normative group named by a label or code, any case; None is none. A
// scale without groups ignores the argument. `argument` names it in messages.
std::optional<std::size_t> GroupArgument(const ScaleDescription& scale,
                                         const std::optional<std::string>& name, const std::string& argument);
// A subscale by its column key ("depression"; "gpd" for the composite).
SubscaleSlot SubscaleArgument(const ScaleDescription& scale, const std::string& key);

// The group the norms need: the scale's message where its norms depend on a
// group, none was given and there is no default.
std::size_t NormsGroup(const SharedScale& scale, const std::optional<std::size_t>& group,
                       const std::string& argument);

}  // namespace varnel::python
