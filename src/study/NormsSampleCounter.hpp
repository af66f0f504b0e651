// Counting a normative sample into norms, one row at a time, as every front
// end does it: the command line from a file as it streams, R and Python from
// a data frame's columns. The counts, the groups and the summary statistics
// come out as CountedNorms, which the norms file writer writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "norms/CountedNorms.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "study/ArgumentRecord.hpp"
#include "study/BatchColumns.hpp"

namespace varnel {

// A subscale of the user's own, in field order: "worry=Worry:0-27".
struct NormsSubscaleArgument {
    std::string key;
    std::string name;
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
};

// The composite: the sum of the subscales, its range the sum of theirs.
struct NormsCompositeArgument {
    std::string key;
    std::string name;
};

// What the norms describe and how the sample names its columns. The shape
// is a built-in scale's (`like`) or the user's own (`subscales`, with an
// optional composite and the keys whose low ranks are of concern); exactly
// one of the two.
struct NormsBuildArguments {
    std::optional<ScaleKind> like;
    std::vector<NormsSubscaleArgument> subscales;  // 1 to 3, without `like`
    std::optional<NormsCompositeArgument> composite;
    std::vector<std::string> lowRanksOfConcern;  // slot keys, any case
    // With `like`: "<like>-own" and "<LIKE title> own" when empty. Without:
    // the title is needed, and the key is made from it (NormsKeyOfTitle).
    std::optional<std::string> key;
    std::optional<std::string> title;
    std::optional<std::string> groupColumn;     // one group per distinct code in it
    ColumnNameMap columnNames;                  // the sample's own names, by column key
    std::map<std::string, double> reliability;  // by slot key, any case
};

// The title in lower case, every run of characters other than ASCII letters
// and digits turned into one '-': "My Scale (v2)" gives "my-scale-v2-".
std::string NormsKeyOfTitle(std::string_view title);

// The scale the norms will describe: key, title, fields and slots (no
// groups, no texts). Throws ArgumentRefused with the record of the first
// argument that cannot be used: the faults Norms... and Reliability...,
// and UnknownColumnKey for a column name of no slot.
ScaleDescription NormsShape(const NormsBuildArguments& arguments);

// A raw score cell: missing (NA, a statistical file's missing value), a
// number, or text (a CSV cell, a character column). Text without any digit
// ("", ".", "NA", "-") is a missing score, as batch reads it.
struct NormsScoreCell {
    enum class Kind { Missing, Number, Text };
    Kind kind = Kind::Missing;
    double number = 0;
    std::string_view text;

    static NormsScoreCell missing() { return {}; }
    static NormsScoreCell of(double value) { return {Kind::Number, value, {}}; }
    static NormsScoreCell of(std::string_view cell) { return {Kind::Text, 0, cell}; }
};

// A group cell: the stored code as text ("1", "f"), and the label a
// statistical file gives it ("Female"), if any; missing for NA or a missing
// value. A blank or missing-coded code (NA, N/A, ., -) is no group either.
struct NormsGroupCell {
    bool missing = false;
    std::string_view code;
    std::optional<std::string_view> label;
};

// A row or the whole sample cannot be counted: what() is one line, starting
// "row N, column C: " where a row is at fault (rows count from 1, the header
// not among them).
class NormsSampleError : public std::runtime_error {
public:
    NormsSampleError(std::size_t row, std::string column, const std::string& what)
        : std::runtime_error(what), m_row(row), m_column(std::move(column)) {}

    std::size_t row() const { return m_row; }  // 0 when no row is at fault
    const std::string& column() const { return m_column; }

private:
    std::size_t m_row;
    std::string m_column;
};

class NormsSampleCounter {
public:
    // Finds the columns in the sample's header (column names, case and blanks
    // around them ignored). Throws ArgumentRefused for the arguments
    // (NormsShape), a missing or doubled score column (MissingColumn,
    // DuplicateColumn) and a group column that is missing, has control
    // characters in its name or is a score column (GroupColumn...).
    NormsSampleCounter(const NormsBuildArguments& arguments, const std::vector<std::string>& header);

    const ScaleDescription& shape() const { return m_shape; }
    // The columns each row's cells come from: the score columns in field
    // order, then the group column where there is one.
    const std::vector<std::size_t>& scoreColumns() const { return m_scoreColumns; }
    std::optional<std::size_t> groupColumn() const { return m_groupColumn; }

    // Counts the next row: one cell per score column, in the order above,
    // and its group cell (ignored without a group column). A row with a
    // missing score or group is left out whole. Throws NormsSampleError for
    // a score that is no whole number within its subscale's range, and for a
    // group code with control characters or that names another group (a
    // statistical file's 1 labelled "2" where 2 is a group's code).
    void addRow(const std::vector<NormsScoreCell>& scores, const NormsGroupCell& group);

    std::size_t rowsCounted() const { return m_counted; }
    std::size_t rowsLeftOut() const { return m_leftOut; }
    std::size_t groupCount() const { return m_groups.size(); }

    // The norms of the rows counted. Throws NormsSampleError for a sample
    // without a row to count or a group too large for a norms file, and
    // ArgumentRefused (GroupColumnOneGroup) when a group column gives one group.
    CountedNorms counted() const;

private:
    std::size_t groupOf(const NormsGroupCell& cell);
    std::string columnName(std::size_t column) const;

    ScaleDescription m_shape;
    std::vector<std::string> m_header;
    std::vector<std::size_t> m_scoreColumns;
    std::optional<std::size_t> m_groupColumn;
    std::optional<std::string> m_groupArgument;
    std::map<std::string, double> m_reliability;  // by slot key in lower case
    std::vector<CountedGroup> m_groups;
    std::size_t m_rows = 0;
    std::size_t m_counted = 0;
    std::size_t m_leftOut = 0;
};

// The norms file of the counts, read back as any norms file is read.
struct BuiltNorms {
    std::string text;   // the file, as WriteCountedNorms writes it
    SharedScale scale;  // the file read back
    std::size_t rowsCounted = 0;
    std::size_t rowsLeftOut = 0;  // a blank or missing score, or no group
    std::size_t groups = 0;
};

// Writes the counted norms and reads them back, `fileName` naming the file in
// a message. Throws what counted() throws, and NormsFileError when the file
// does not read back: a fault of this program, not of the sample.
BuiltNorms BuildNormsFile(const NormsSampleCounter& counter, const std::string& fileName);

// What every front end tells of a build: "120 rows read: 112 counted in 2
// groups, 8 left out (a blank or missing score or group)".
std::string NormsBuildCountLine(const BuiltNorms& built);

}  // namespace varnel
