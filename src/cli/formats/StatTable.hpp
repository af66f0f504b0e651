// A data set of a statistical package (SPSS, Stata, SAS) as read by
// ReadStat: every column with its attributes, the value label sets, and the
// values, so that all of it can be written back unchanged.
#pragma once

#include <readstat.h>

#include <cstddef>
#include <string>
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

struct StatValue {
    double number = 0;
    std::string text;
    bool systemMissing = false;
    char tag = 0;  // a tagged missing value: 'a' to 'z'
};

struct StatTable {
    std::vector<StatColumn> columns;
    std::vector<StatLabelSet> labelSets;
    std::vector<std::vector<StatValue>> rows;
    std::string fileLabel;
    std::vector<std::string> notes;  // SPSS's document lines, Stata's notes
    // The file declares the encoding of its text, which ReadStat gives as
    // UTF-8 (SPSS system files, Stata 14 and later, SAS data sets).
    bool declaresEncoding = false;
    // The file's texts share one undeclared encoding (Stata before 14): they
    // are UTF-8 only where all of them are valid UTF-8.
    bool textInOneEncoding = false;
};

// Whether the value is missing for the column: system-missing, tagged, or
// one of the column's user-defined missing values.
bool IsMissingValue(const StatColumn& column, const StatValue& value);

// The label the column's label set gives the value; nullptr when none.
const std::string* ValueLabel(const StatTable& table, const StatColumn& column, const StatValue& value);

std::vector<std::string> ColumnNames(const StatTable& table);

}  // namespace varnel
