/*
 * Stores a table's cells by column, each column in blocks of 4096 rows, and answers whether a
 * value is missing and which label it carries. Writes go through setValue to ownValues, which
 * gives the table its own copy of a shared column, and then to set, which overwrites a cell or
 * appends through push. Columns may differ in length; reads past a column's end yield an empty
 * value.
 */
#include "cli/formats/StatTable.hpp"

#include <algorithm>
#include <array>

namespace varnel {

// A tag wins over systemMissing, so a value with both set is stored as its tag alone.
char StatCells::missingMark(const StatValue& value) {
    if (value.tag != 0) return value.tag;
    return value.systemMissing ? SystemMissing : NotMissing;
}

std::vector<char> StatCells::tags() const {
    std::array<bool, 256> seen{};
    std::vector<char> tags;
    for (const Block& block : m_blocks) {
        for (const char mark : block.missing) {
            auto& known = seen[static_cast<unsigned char>(mark)];
            if (mark == NotMissing || mark == SystemMissing || known) continue;
            known = true;
            tags.push_back(mark);
        }
    }
    return tags;
}

// The first missing cell of a block creates its marks: at row 4099, i is 3, so three NotMissing
// bytes go in before the mark. From then on every push adds a mark, because at() indexes missing
// by the cell's place in the block.
void StatCells::push(const StatValue& value) {
    const std::size_t i = m_size % BlockRows;
    if (i == 0) m_blocks.emplace_back();
    Block& block = m_blocks.back();
    if (m_text) {
        block.text += value.text;
        block.textEnds.push_back(block.text.size());
    } else {
        block.numbers.push_back(value.number);
    }
    const char mark = missingMark(value);
    if (mark != NotMissing && block.missing.empty()) {
        block.missing.assign(i, NotMissing);
        block.missing.push_back(mark);
    } else if (!block.missing.empty()) {
        block.missing.push_back(mark);
    }
    ++m_size;
    // A full block's text grows no more.
    if (m_text && i + 1 == BlockRows) block.text.shrink_to_fit();
}

void StatCells::set(std::size_t row, const StatValue& value) {
    while (m_size < row) push(StatValue{});
    if (row == m_size) {
        push(value);
        return;
    }
    Block& block = m_blocks[row / BlockRows];
    const std::size_t i = row % BlockRows;
    if (m_text) {
        setText(block, i, value.text);
    } else {
        block.numbers[i] = value.number;
    }
    const char mark = missingMark(value);
    if (mark != NotMissing && block.missing.empty()) {
        // The block may be partly filled, so the marks are sized by the cells it holds, not by
        // BlockRows.
        block.missing.assign(m_text ? block.textEnds.size() : block.numbers.size(), NotMissing);
    }
    if (!block.missing.empty()) block.missing[i] = mark;
}

// Later cells find their text through textEnds, so each end from i on must move by the change in
// length. With ends 2, 5, 6, putting a one-byte text in cell 1 replaces bytes 2 to 4 and leaves
// ends 2, 3, 4. Subtracting length first cannot wrap, as no end from i on is smaller than it.
void StatCells::setText(Block& block, std::size_t i, std::string_view text) {
    const std::size_t begin = i == 0 ? 0 : block.textEnds[i - 1];
    const std::size_t length = block.textEnds[i] - begin;
    block.text.replace(begin, length, text);
    for (std::size_t k = i; k < block.textEnds.size(); ++k) {
        block.textEnds[k] = block.textEnds[k] - length + text.size();
    }
}

void StatTable::setValue(std::size_t row, std::size_t column, const StatValue& value) {
    ownValues(column).set(row, value);
    m_rows = std::max(m_rows, row + 1);
}

const StatCells& StatTable::values(std::size_t column) const {
    static const StatCells None;
    return column < m_values.size() && m_values[column] ? *m_values[column] : None;
}

// Points the column at new cells instead of changing the old ones, so copies of the table that
// share those keep them. The row count can grow here but not shrink.
void StatTable::setValues(std::size_t column, StatCells values) {
    if (m_values.size() <= column) m_values.resize(column + 1);
    m_rows = std::max(m_rows, values.size());
    m_values[column] = std::make_shared<StatCells>(std::move(values));
}

StatCells& StatTable::ownValues(std::size_t column) {
    if (m_values.size() <= column) m_values.resize(column + 1);
    std::shared_ptr<StatCells>& values = m_values[column];
    if (!values) {
        // The kind is fixed when the column's first cell is set, so its entry in columns must be
        // there before; without one the column holds numbers.
        values = std::make_shared<StatCells>(column < columns.size() && columns[column].isText());
    } else if (values.use_count() > 1) {
        values = std::make_shared<StatCells>(*values);
    }
    return *values;
}

bool IsMissingValue(const StatColumn& column, const StatValue& value) {
    if (value.systemMissing || value.tag != 0) {
        return true;
    }
    // Both bounds belong to the range, so a single missing number has low equal to high.
    return std::any_of(column.missing.begin(), column.missing.end(), [&](const StatMissingRange& range) {
        return column.isText() ? range.text == value.text
                               : value.number >= range.low && value.number <= range.high;
    });
}

// Keys must match exactly. The result points into table.labelSets and is valid only while those
// stay unchanged.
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
