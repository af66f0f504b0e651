/*
 * Matches a batch file's header to the columns a scale reads, under the user's own names where
 * given. Names are first gathered into a map by column key; the map is then checked against the
 * scale, and the header is searched for each mapped name. Building the map returns a fault as a
 * record, whereas the check and the search throw it. ResolveBatchColumns doesn't look for unknown
 * keys itself, so a mapping it can't use goes unnoticed unless CheckColumnNameMap has run.
 */
#include "study/BatchColumns.hpp"

#include <algorithm>

#include "norms/ScaleCatalogue.hpp"
#include "study/AsciiText.hpp"

namespace varnel {

namespace {

const std::string& MappedName(const ColumnNameMap& names, const std::string& key) {
    const auto found = names.find(key);
    return found == names.end() ? key : found->second;
}

}  // namespace

int FindColumn(const std::vector<std::string>& header, const std::string& name) {
    const std::string wanted = ToLowerAscii(TrimBlanks(name));
    int found = -1;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (ToLowerAscii(TrimBlanks(header[i])) != wanted) {
            continue;
        }
        // The search goes on after the first match just to find a second one: taking either of two
        // like-named columns could score the wrong data.
        if (found >= 0) {
            throw ArgumentRefused({ArgumentFault::DuplicateColumn, name, {}, {}, {}, {}});
        }
        found = static_cast<int>(i);
    }
    return found;
}

std::vector<std::string> ScaleColumnKeys(const ScaleDescription& choice) {
    std::vector<std::string> keys;
    for (int i = 0; i < choice.fieldCount; ++i) {
        keys.push_back(choice.subscales[static_cast<std::size_t>(i)].columnKey);
    }
    if (choice.groupSelectsNorms()) {
        // The grouping must stay last: ResolveBatchColumns takes it with keys.back().
        keys.push_back(ToLowerAscii(choice.groupingName));
    }
    return keys;
}

std::string ColumnKey(std::string_view key) {
    return ToLowerAscii(TrimBlanks(key));
}

std::optional<ArgumentRecord> AddColumnName(ColumnNameMap& names, std::string_view key,
                                            const std::string& name) {
    std::string mapped = ColumnKey(key);
    if (names.emplace(mapped, name).second) return std::nullopt;
    return ArgumentRecord{ArgumentFault::DuplicateColumnKey, name, {}, std::move(mapped), {}, {}};
}

std::optional<ArgumentRecord> MapGroupColumn(ColumnNameMap& names, const ScaleDescription& scale,
                                             const std::string& column) {
    if (!scale.groupSelectsNorms()) return std::nullopt;
    const std::string key = ToLowerAscii(scale.groupingName);
    const auto [place, added] = names.emplace(key, column);
    // The name already mapped stays as it is. With gender mapped to "Sex", a group column " sex"
    // is the same column and passes, while "sexe" is refused.
    if (added || ColumnKey(place->second) == ColumnKey(column)) return std::nullopt;
    return ArgumentRecord{
        ArgumentFault::GroupColumnNamedTwice, column, {place->second}, key, scale.title, key};
}

void CheckColumnNameMap(const ColumnNameMap& names, const ScaleDescription& scale) {
    const std::vector<std::string> keys = ScaleColumnKeys(scale);
    for (const auto& [key, name] : names) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            throw ArgumentRefused({ArgumentFault::UnknownColumnKey, name, keys, key, scale.title, {}});
        }
    }
}

BatchColumns ResolveBatchColumns(const std::vector<std::string>& header, const ScaleDescription& choice,
                                 const ColumnNameMap& names) {
    BatchColumns columns;
    std::vector<std::string> needed;
    std::vector<std::string> missing;
    const auto find = [&](const std::string& key) {
        const std::string& name = MappedName(names, key);
        needed.push_back(name == key ? key : name + " (for " + key + ")");
        const int column = FindColumn(header, name);
        if (column < 0) {
            // Only noted here, so that every needed column is listed before the refusal, which
            // names the first one missing.
            missing.push_back(name);
        }
        return column;
    };
    const std::vector<std::string> keys = ScaleColumnKeys(choice);
    for (int i = 0; i < choice.fieldCount; ++i) {
        columns.score[static_cast<std::size_t>(i)] = find(keys[static_cast<std::size_t>(i)]);
    }
    if (choice.groupSelectsNorms()) {
        columns.group = find(keys.back());
    }
    if (!missing.empty()) {
        throw ArgumentRefused({ArgumentFault::MissingColumn, missing.front(), needed, {}, choice.title, {}});
    }
    return columns;
}

std::string JoinNames(const std::vector<std::string>& names) {
    return JoinList(names);
}

}  // namespace varnel
