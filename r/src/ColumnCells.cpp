/*
 * Turns the elements of an R vector into cell texts, numbers and value labels, one row at a time.
 * The constructor settles the vector's type and copies the labels, and the readers branch on that
 * type. Group cells go through readStored() and, if need be, labelOf(); score cells take
 * numberAt() for numbers and readStored() for the rest. The object keeps the bare vector and a
 * reference to the scale, so both must outlive it, and rows must stay below size() because no
 * reader checks them.
 */
#include "ColumnCells.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace varnel::r {

namespace {

// Converts from the encoding the R string is marked with, so that equal texts compare equal as
// bytes, and copies the result out of R's memory at once.
std::string Utf8(SEXP text) {
    return Rf_translateCharUTF8(text);
}

// bit64 marks NA with the lowest 64-bit integer.
constexpr std::int64_t Integer64Missing = std::numeric_limits<std::int64_t>::min();

// Takes the bits as they are. Read as a double, the integer 1 would be about 4.9e-324.
std::int64_t Integer64At(SEXP values, R_xlen_t row) {
    return std::bit_cast<std::int64_t>(REAL(values)[row]);
}

}  // namespace

std::string NumberCell(double value) {
    return StoredNumberText(value);
}

// Members are set in the order the header declares them: m_type has to stay ahead of m_integer64,
// which is worked out from it.
ColumnCells::ColumnCells(SEXP values, SEXP labels, const std::string& name, const ScaleDescription& scale)
    : m_scale(scale),
      m_values(values),
      m_type(TYPEOF(values)),
      m_integer64(m_type == REALSXP && Rf_inherits(values, "integer64")),
      m_size(Rf_xlength(values)) {
    // Later code relies on this check: readStored() takes any type it doesn't list as text, and
    // numberAt() ends by reading doubles.
    if (m_type != LGLSXP && m_type != INTSXP && m_type != REALSXP && m_type != STRSXP) {
        Rcpp::stop("column \"" + name + "\" holds " + Rf_type2char(static_cast<SEXPTYPE>(m_type)) +
                   " values: give it numbers, text or a factor");
    }
    if (Rf_isNull(labels)) return;
    // The labels' values are the vector's elements and their texts its names: c(Female = 1) is
    // kept as 1 with "Female". Without names there is nothing to keep.
    const SEXP texts = Rf_getAttrib(labels, R_NamesSymbol);
    if (Rf_isNull(texts)) return;
    for (R_xlen_t i = 0; i < Rf_xlength(labels); ++i) {
        const std::string label = Utf8(STRING_ELT(texts, i));
        switch (TYPEOF(labels)) {
            case STRSXP:
                if (STRING_ELT(labels, i) != NA_STRING)
                    m_textLabels.emplace_back(Utf8(STRING_ELT(labels, i)), label);
                break;
            case INTSXP:
                // Integer codes are kept as doubles, which hold every int exactly, so a label 1L
                // also matches 1 in a double column.
                if (INTEGER(labels)[i] != NA_INTEGER) m_numberLabels.emplace_back(INTEGER(labels)[i], label);
                break;
            case REALSXP:
                if (!std::isnan(REAL(labels)[i])) m_numberLabels.emplace_back(REAL(labels)[i], label);
                break;
            default:
                break;
        }
    }
}

void ColumnCells::readStored(R_xlen_t row, std::string& cell) const {
    switch (m_type) {
        case LGLSXP: {
            const int value = LOGICAL(m_values)[row];
            cell = value == NA_LOGICAL ? "" : value != 0 ? "TRUE" : "FALSE";
            return;
        }
        case INTSXP: {
            const int value = INTEGER(m_values)[row];
            // NA_INTEGER is the lowest int and would otherwise be written as "-2147483648".
            cell = value == NA_INTEGER ? std::string() : std::to_string(value);
            return;
        }
        case REALSXP: {
            if (m_integer64) {
                const std::int64_t value = Integer64At(m_values, row);
                // Written from the integer itself to keep every digit: as a double,
                // 9007199254740993 would end in 2.
                cell = value == Integer64Missing ? std::string() : std::to_string(value);
                return;
            }
            const double value = REAL(m_values)[row];
            // NA and NaN alike: a system-missing value.
            cell = std::isnan(value) ? std::string() : StoredNumberText(value);
            return;
        }
        default: {
            const SEXP text = STRING_ELT(m_values, row);
            // NA_STRING is one particular object, so comparing pointers finds it. Translated, it
            // would become the text "NA".
            cell = text == NA_STRING ? std::string() : Utf8(text);
            return;
        }
    }
}

// NA (of any type) as NaN, which the core reads as a blank. Logicals are
// integers to R.
double ColumnCells::numberAt(R_xlen_t row) const {
    constexpr double Missing = std::numeric_limits<double>::quiet_NaN();
    if (m_type == INTSXP || m_type == LGLSXP) {
        const int value = INTEGER(m_values)[row];
        return value == NA_INTEGER ? Missing : value;
    }
    if (m_integer64) {
        const std::int64_t value = Integer64At(m_values, row);
        return value == Integer64Missing ? Missing : static_cast<double>(value);
    }
    // R's NA is itself a NaN here and needs no test. Text columns must not get this far; both
    // callers branch off before.
    return REAL(m_values)[row];
}

void ColumnCells::readScore(R_xlen_t row, StudyCell& cell) const {
    // Only one of number and text is written. A cell reused from row to row keeps the other from
    // before, so isNumber decides which to read.
    cell.isNumber = m_type == INTSXP || m_type == REALSXP;
    if (cell.isNumber) {
        cell.number = numberAt(row);
    } else {
        readStored(row, cell.text);
    }
}

// The pointer leads into this object's own labels and lasts as long as they do. Text is matched
// with text labels only and numbers with number labels only; of labels with the same value, the
// first wins.
const std::string* ColumnCells::labelOf(R_xlen_t row) const {
    if (m_type == STRSXP) {
        const SEXP text = STRING_ELT(m_values, row);
        if (text == NA_STRING) return nullptr;
        const std::string stored = Utf8(text);
        for (const auto& [value, label] : m_textLabels) {
            if (value == stored) return &label;
        }
        return nullptr;
    }
    // A missing value is NaN, which equals nothing, so it finds no label.
    const double stored = numberAt(row);
    for (const auto& [value, label] : m_numberLabels) {
        if (value == stored) return &label;
    }
    return nullptr;
}

// The stored value is what is scored; a label stands in only for a group
// code that itself names no group (1 labelled "Female").
void ColumnCells::read(R_xlen_t row, std::string& cell) const {
    readStored(row, cell);
    if ((m_numberLabels.empty() && m_textLabels.empty()) || cell.empty() || m_scale.groupNamed(cell)) return;
    // A code without a label stays as stored.
    if (const std::string* label = labelOf(row)) cell = *label;
}

}  // namespace varnel::r
