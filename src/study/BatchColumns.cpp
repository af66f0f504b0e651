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
        if (found >= 0) {
            throw BatchInputError("two columns are named \"" + name + "\"");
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
        keys.push_back(ToLowerAscii(choice.groupingName));
    }
    return keys;
}

void CheckColumnNameMap(const ColumnNameMap& names, const ScaleDescription& scale) {
    const std::vector<std::string> keys = ScaleColumnKeys(scale);
    for (const auto& [key, name] : names) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            throw BatchInputError("--column " + key + "=" + name + ": the " + scale.title + " reads no \"" +
                                  key + "\" column; its columns are " + JoinNames(keys));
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
        throw BatchInputError("no \"" + missing.front() + "\" column in the header row; the " + choice.title +
                              " needs columns named " + JoinNames(needed) +
                              " (--column KEY=NAME names a column of your own)");
    }
    return columns;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        joined += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ");
        joined += names[i];
    }
    return joined;
}

}  // namespace varnel
