// A data frame's column read as the text cells of a study file, so that
// batch's rules see what they would see in the CSV or .sav file.
#pragma once

#include <Rcpp.h>

#include <string>
#include <utility>
#include <vector>

#include "norms/ScaleCatalogue.hpp"
#include "study/StoredNumbers.hpp"

namespace varnel::r {

class ColumnCells {
public:
    // values: a logical, integer, double or character vector (factors and
    // haven's classes already turned into one of these by the R side), or
    // bit64's integer64, whose doubles hold the bits of 64-bit integers.
    // labels: the value labels a group column (the HADS: the gender) may be
    // read by, or NULL; scale: whose groups they name.
    ColumnCells(SEXP values, SEXP labels, const std::string& name, const ScaleDescription& scale);

    // The cell of one row as text: NA blank, a number as the core writes a
    // stored one, and a group code that names no group by its label.
    void read(R_xlen_t row, std::string& cell) const;

    // A score cell of one row: a number as its value (NA: NaN), text and
    // logicals as their texts.
    void readScore(R_xlen_t row, StudyCell& cell) const;

    // The stored value of one row as text (NA blank), and the value label
    // that names it, if any: a group code and its label, as a norms build
    // counts them.
    void readStored(R_xlen_t row, std::string& cell) const;
    const std::string* labelOf(R_xlen_t row) const;

    R_xlen_t size() const { return m_size; }

private:
    double numberAt(R_xlen_t row) const;

    const ScaleDescription& m_scale;
    SEXP m_values;
    int m_type;
    bool m_integer64;
    R_xlen_t m_size;
    std::vector<std::pair<double, std::string>> m_numberLabels;
    std::vector<std::pair<std::string, std::string>> m_textLabels;
};

// A number in a message, as the core writes a stored number: "12", "12.5", "1e+300".
std::string NumberCell(double value);

}  // namespace varnel::r
