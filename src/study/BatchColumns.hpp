// Which columns of a batch file hold the scores and the normative group.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "norms/ScaleCatalogue.hpp"
#include "study/BatchInputError.hpp"

namespace varnel {

struct BatchColumns {
    std::array<int, 3> score{-1, -1, -1};  // per score field; -1 where the scale has none
    int group = -1;                        // -1 unless the scale has groups (the HADS: the gender)
};

// A study's own names for the columns a scale reads, by the tool's column
// key ("depression" -> "dass_d"); keys in lower case.
using ColumnNameMap = std::map<std::string, std::string>;

// The column keys the scale reads: its score fields, then the grouping's name
// ("gender") where a group selects the norms.
std::vector<std::string> ScaleColumnKeys(const ScaleDescription& scale);

// Throws BatchInputError when the map names a key the scale does not read.
void CheckColumnNameMap(const ColumnNameMap& names, const ScaleDescription& scale);

// Finds the columns by name (case and surrounding blanks ignored), each
// under its mapped name where the map has one. Throws BatchInputError when
// a column the scale needs is missing or named twice.
BatchColumns ResolveBatchColumns(const std::vector<std::string>& header, const ScaleDescription& scale,
                                 const ColumnNameMap& names = {});

// The column named `name` (case and surrounding blanks ignored); -1 when
// there is none. Throws BatchInputError when two columns have the name.
int FindColumn(const std::vector<std::string>& header, const std::string& name);

// "a, b and c"
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace varnel
