/*
 * Turns a caller's column names into a checked map and then into the columns of a data frame. The
 * two functions are steps of one path: the map built by the first is what the second resolves
 * against the header. Refusals in the first are raised as exceptions at the first name that fails.
 */
#include "study/StudyColumns.hpp"

#include "study/ResultColumns.hpp"

namespace varnel {

ColumnNameMap StudyColumnNames(const ColumnNamePairs& pairs, const ScaleDescription& scale,
                               const std::optional<std::string>& groupColumn) {
    ColumnNameMap names;
    for (const auto& [key, name] : pairs) {
        if (std::optional<ArgumentRecord> twice = AddColumnName(names, key, name))
            throw ArgumentRefused(*twice);
    }
    if (groupColumn) {
        // Added after the pairs, so a clash with one of them shows up here.
        if (std::optional<ArgumentRecord> twice = MapGroupColumn(names, scale, *groupColumn)) {
            throw ArgumentRefused(*twice);
        }
    }
    return names;
}

BatchColumns ResolveStudyColumns(const std::vector<std::string>& header, const ScaleDescription& scale,
                                 const ColumnNameMap& names, std::string_view prefix) {
    // The keys are checked before the header is searched, so a wrong key is reported ahead of a
    // column that is not found.
    CheckColumnNameMap(names, scale);
    const BatchColumns columns = ResolveBatchColumns(header, scale, names);
    CheckResultColumnsFree(header, scale, prefix);
    return columns;
}

}  // namespace varnel
