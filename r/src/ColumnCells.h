// A data frame's column read as the text cells of a study file, so that
// batch's rules see what they would see in the CSV or .sav file.
#pragma once

#include <Rcpp.h>

#include <string>
#include <utility>
#include <vector>

#include "norms/ScaleCatalogue.hpp"

namespace varnel::r {

class ColumnCells {
public:
    // values: a logical, integer, double or character vector (factors and
    // haven's classes already turned into one of these by the R side).
    // labels: the value labels a group column (the HADS: the gender) may be
    // read by, or NULL; scale: whose groups they name.
    ColumnCells(SEXP values, SEXP labels, const std::string& name, const ScaleDescription& scale);

    // The cell of one row: NA blank, a number as the shortest text that
    // reads back to it, and a group code that names no group by its label.
    void read(R_xlen_t row, std::string& cell) const;

    R_xlen_t size() const { return m_size; }

private:
    void readStored(R_xlen_t row, std::string& cell) const;
    const std::string* labelOf(R_xlen_t row) const;

    const ScaleDescription& m_scale;
    SEXP m_values;
    int m_type;
    R_xlen_t m_size;
    std::vector<std::pair<double, std::string>> m_numberLabels;
    std::vector<std::pair<std::string, std::string>> m_textLabels;
};

// A number as a .sav file's value reaches the entry rules: "12", "12.5", "1e+300".
std::string NumberCell(double value);

}  // namespace varnel::r
