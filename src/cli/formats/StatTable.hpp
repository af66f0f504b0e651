// A data set of a statistical package (SPSS, Stata, SAS) as read by
// ReadStat: every column with its attributes, the value label sets, and the
// values, so that all of it can be written back unchanged.
#pragma once

#include <readstat.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnel {

struct StatLabelSet {
    std::string name;
    readstat_type_t type = READSTAT_TYPE_DOUBLE;
    std::vector<std::pair<double, std::string>> numberLabels;
    std::vector<std::pair<std::string, std::string>> textLabels;
    std::vector<std::pair<char, std::string>> taggedLabels;  // Stata's .a, .b ...
};

struct StatMissingRange {
    double low = 0;
    double high = 0;
    std::string text;  // a missing value of a string column
};

struct StatColumn {
    std::string name;
    std::string label;
    std::string format;
    std::string labelSet;  // the name of its value labels; empty: none
    readstat_type_t type = READSTAT_TYPE_DOUBLE;
    std::size_t storageWidth = 8;
    int displayWidth = 0;
    readstat_measure_t measure = READSTAT_MEASURE_UNKNOWN;
    readstat_alignment_t alignment = READSTAT_ALIGNMENT_UNKNOWN;
    std::vector<StatMissingRange> missing;  // user-defined missing values
    bool formatForOutput = false;           // format made for the output's package (a converted date)

    bool isText() const { return type == READSTAT_TYPE_STRING || type == READSTAT_TYPE_STRING_REF; }
};

// One cell as the table holds it. Its text is a view into the table, valid
// until the table's values change.
struct StatValue {
    double number = 0;
    std::string_view text;
    bool systemMissing = false;
    char tag = 0;  // a tagged missing value: 'a' to 'z' (Stata), 'A' to 'Z' or '_' (SAS)
};

// The values of one column, held by their type, in blocks of rows so that a
// column grows without copying what it holds. A number column keeps a
// double per cell, a text column its texts one after another; a byte per
// cell for its kind of missing is kept only in a block where a cell is
// missing.
class StatCells {
public:
    explicit StatCells(bool text = false) : m_text(text) {}

    bool holdsText() const { return m_text; }
    std::size_t size() const { return m_size; }
    // Its value in row; a number 0 or an empty text past the end.
    StatValue at(std::size_t row) const;
    // Every tag that some cell holds, each once.
    std::vector<char> tags() const;
    void push(const StatValue& value);
    // Replaces the value in row, adding empty cells up to it.
    void set(std::size_t row, const StatValue& value);

private:
    static constexpr std::size_t BlockRows = 4096;
    // A cell's kind of missing in a byte: none, system-missing, or the tag
    // (which is a letter or '_' in every format).
    static constexpr char NotMissing = 0;
    static constexpr char SystemMissing = 1;
    static char missingMark(const StatValue& value);
    struct Block {
        std::vector<double> numbers;
        std::string text;
        std::vector<std::size_t> textEnds;  // where each cell's text ends in text
        std::vector<char> missing;          // empty while no cell of the block is missing
    };
    void setText(Block& block, std::size_t i, std::string_view text);

    bool m_text;
    std::size_t m_size = 0;
    std::vector<Block> m_blocks;
};

struct StatTable {
    std::vector<StatColumn> columns;
    std::vector<StatLabelSet> labelSets;
    std::string fileLabel;
    std::vector<std::string> notes;  // SPSS's document lines, Stata's notes
    // The file declares the encoding of its text, which ReadStat gives as
    // UTF-8 (SPSS system files, Stata 14 and later, SAS data sets).
    bool declaresEncoding = false;
    // The file's texts share one undeclared encoding (Stata before 14): they
    // are UTF-8 only where all of them are valid UTF-8.
    bool textInOneEncoding = false;

    std::size_t rowCount() const { return m_rows; }
    // The value of a cell; a number 0 (or an empty text) where none was set.
    StatValue value(std::size_t row, std::size_t column) const;
    // Sets a cell, as text for a text column and as a number for any other,
    // adding the rows up to it.
    void setValue(std::size_t row, std::size_t column, const StatValue& value);
    // The column's values, which a conversion builds anew and puts back.
    const StatCells& values(std::size_t column) const;
    void setValues(std::size_t column, StatCells values);

private:
    StatCells& ownValues(std::size_t column);

    // Shared by the copies of a table until one of them changes the column:
    // a copy that converts the text columns keeps the number columns as they are.
    std::vector<std::shared_ptr<StatCells>> m_values;
    std::size_t m_rows = 0;
};

// Read for every cell of every row: inline.
inline StatValue StatCells::at(std::size_t row) const {
    StatValue value;
    if (row >= m_size) return value;
    const Block& block = m_blocks[row / BlockRows];
    const std::size_t i = row % BlockRows;
    if (m_text) {
        const std::size_t begin = i == 0 ? 0 : block.textEnds[i - 1];
        value.text = std::string_view(block.text).substr(begin, block.textEnds[i] - begin);
    } else {
        value.number = block.numbers[i];
    }
    if (!block.missing.empty()) {
        const char mark = block.missing[i];
        value.systemMissing = mark == SystemMissing;
        value.tag = mark == SystemMissing ? NotMissing : mark;
    }
    return value;
}

inline StatValue StatTable::value(std::size_t row, std::size_t column) const {
    if (column >= m_values.size() || !m_values[column]) return {};
    return m_values[column]->at(row);
}

// Whether the value is missing for the column: system-missing, tagged, or
// one of the column's user-defined missing values.
bool IsMissingValue(const StatColumn& column, const StatValue& value);

// The label the column's label set gives the value; nullptr when none.
const std::string* ValueLabel(const StatTable& table, const StatColumn& column, const StatValue& value);

std::vector<std::string> ColumnNames(const StatTable& table);

}  // namespace varnel
