#include "cli/formats/StatTable.hpp"

#include <algorithm>

namespace varnel {

bool IsMissingValue(const StatColumn& column, const StatValue& value) {
    if (value.systemMissing || value.tag != 0) {
        return true;
    }
    return std::any_of(column.missing.begin(), column.missing.end(), [&](const StatMissingRange& range) {
        return column.isText() ? range.text == value.text
                               : value.number >= range.low && value.number <= range.high;
    });
}

const std::string* ValueLabel(const StatTable& table, const StatColumn& column, const StatValue& value) {
    if (column.labelSet.empty()) {
        return nullptr;
    }
    for (const StatLabelSet& set : table.labelSets) {
        if (set.name != column.labelSet) {
            continue;
        }
        if (column.isText()) {
            for (const auto& [key, label] : set.textLabels) {
                if (key == value.text) return &label;
            }
        } else {
            for (const auto& [key, label] : set.numberLabels) {
                if (key == value.number) return &label;
            }
        }
    }
    return nullptr;
}

std::vector<std::string> ColumnNames(const StatTable& table) {
    std::vector<std::string> names;
    for (const StatColumn& column : table.columns) names.push_back(column.name);
    return names;
}

}  // namespace varnel
