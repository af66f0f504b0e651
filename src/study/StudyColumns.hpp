// The columns a package's data frame is scored from, mapped and checked as
// batch maps and checks a study file's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "norms/ScaleCatalogue.hpp"
#include "study/BatchColumns.hpp"

namespace varnel {

using ColumnNamePairs = std::vector<std::pair<std::string, std::string>>;

// The study's own names (key, name) as one map, then the column that names
// each row's group where one is given. Throws ArgumentRefused.
ColumnNameMap StudyColumnNames(const ColumnNamePairs& pairs, const ScaleDescription& scale,
                               const std::optional<std::string>& groupColumn);

// In batch's order: keys the scale reads, the columns found, and none of the
// columns scoring adds (behind the prefix) there already. Throws ArgumentRefused.
BatchColumns ResolveStudyColumns(const std::vector<std::string>& header, const ScaleDescription& scale,
                                 const ColumnNameMap& names, std::string_view prefix);

}  // namespace varnel
