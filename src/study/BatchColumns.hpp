// Which columns of a batch file hold the scores and the normative group.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "norms/ScaleCatalogue.hpp"
#include "study/ArgumentRecord.hpp"

namespace varnel {

struct BatchColumns {
    std::array<int, 3> score{-1, -1, -1};  // per score field; -1 where the scale has none
    int group = -1;                        // -1 unless the scale has groups (the HADS: the gender)
};

// A study's own names for the columns a scale reads, by the tool's column
// key ("depression" -> "dass_d"); keys as ColumnKey gives them.
using ColumnNameMap = std::map<std::string, std::string>;

// The column-key rule of every front end: blanks around a key are trimmed
// and case is ignored (" Depression" is "depression").
std::string ColumnKey(std::string_view key);

// Maps the key (by the rule above) to the name; DuplicateColumnKey where the
// map has the key already.
std::optional<ArgumentRecord> AddColumnName(ColumnNameMap& names, std::string_view key,
                                            const std::string& name);

// The column that names each row's group, under the grouping's key; nothing
// for a scale whose norms no group selects. GroupColumnNamedTwice where the
// map names that column otherwise already.
std::optional<ArgumentRecord> MapGroupColumn(ColumnNameMap& names, const ScaleDescription& scale,
                                             const std::string& column);

// The column keys the scale reads: its score fields, then the grouping's name
// ("gender") where a group selects the norms.
std::vector<std::string> ScaleColumnKeys(const ScaleDescription& scale);

// Throws ArgumentRefused (UnknownColumnKey) when the map names a key the
// scale does not read.
void CheckColumnNameMap(const ColumnNameMap& names, const ScaleDescription& scale);

// Finds the columns by name (case and surrounding blanks ignored), each
// under its mapped name where the map has one. Throws ArgumentRefused when
// a column the scale needs is missing (MissingColumn; the columns needed as
// "dass_d (for depression)") or named twice (DuplicateColumn).
BatchColumns ResolveBatchColumns(const std::vector<std::string>& header, const ScaleDescription& scale,
                                 const ColumnNameMap& names = {});

// The column named `name` (case and surrounding blanks ignored); -1 when
// there is none. Throws ArgumentRefused (DuplicateColumn) when two columns
// have the name.
int FindColumn(const std::vector<std::string>& header, const std::string& name);

// "a, b and c"
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace varnel
