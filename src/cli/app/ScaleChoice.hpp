// The scale and the normative group the command line names: --scale or
// --norms, --group or --gender, and batch's --group-column.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "norms/ScaleCatalogue.hpp"
#include "study/BatchColumns.hpp"

namespace varnel {

struct ScaleChoice {
    ScaleKind builtIn = ScaleKind::DassFull;  // with --scale
    std::optional<std::string> normsFile;     // with --norms, in place of --scale
    std::optional<PatientGender> gender;
    std::optional<std::string> group;  // with --group
};

// An argument that does not fit the scale chosen, or a norms file that
// cannot be used: one line (the text) on standard error and exit code 2.
class ChoiceRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The built-in scale, or the one the norms file describes.
SharedScale ChosenScale(const ScaleChoice& choice);

// The group named by --group, or by --gender, which scales without groups
// ignore; nothing where neither is given. A name of no group is refused
// with the scale's own message.
std::optional<std::size_t> ChosenGroup(const ScaleChoice& choice, const ScaleDescription& scale);

// --group-column COLUMN: the same as --column <grouping>=COLUMN, refused for
// a scale without groups and where --column names that column already.
void AddGroupColumn(const std::string& column, const ScaleDescription& scale, ColumnNameMap& names);

}  // namespace varnel
