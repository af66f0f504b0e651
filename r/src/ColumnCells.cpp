/*
 * Turns one R vector into text cells, a row at a time. The constructor refuses unsupported types
 * and sorts the usable value labels into a number list or a text list. read() then fetches the
 * stored value as text and may swap in its label. The R vector is held without protection from R's
 * garbage collector and the scale by reference, so the caller must keep both alive as long as the
 * object.
 */
#include "ColumnCells.h"

#include <array>
#include <charconv>
#include <cmath>

namespace varnel::r {

namespace {

std::string Utf8(SEXP text) {
    return Rf_translateCharUTF8(text);
}

}  // namespace

std::string NumberCell(double value) {
    std::array<char, 32> digits{};
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
    // 32 are enough. to_chars writes no terminator; result.ptr marks the end.
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return std::string(digits.data(), result.ptr);
}

ColumnCells::ColumnCells(SEXP values, SEXP labels, const std::string& name, const ScaleDescription& scale)
    : m_scale(scale), m_values(values), m_type(TYPEOF(values)), m_size(Rf_xlength(values)) {
    // readStored() treats whatever is not logical, integer or double as text, so other types must
    // be stopped here.
    if (m_type != LGLSXP && m_type != INTSXP && m_type != REALSXP && m_type != STRSXP) {
        Rcpp::stop("column \"" + name + "\" holds " + Rf_type2char(static_cast<SEXPTYPE>(m_type)) +
                   " values: give it numbers, text or a factor");
    }
    if (Rf_isNull(labels)) return;
    // The label texts are the vector's names and the codes are its elements: c(Female = 1) gives
    // the pair (1, "Female").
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
            // NA_LOGICAL is itself a non-zero int, so testing for it second would turn NA into
            // TRUE.
            cell = value == NA_LOGICAL ? "" : value != 0 ? "TRUE" : "FALSE";
            return;
        }
        case INTSXP: {
            const int value = INTEGER(m_values)[row];
            cell = value == NA_INTEGER ? std::string() : std::to_string(value);
            return;
        }
        case REALSXP: {
            const double value = REAL(m_values)[row];
            // NA and NaN alike: a system-missing value.
            cell = std::isnan(value) ? std::string() : NumberCell(value);
            return;
        }
        default: {
            const SEXP text = STRING_ELT(m_values, row);
            cell = text == NA_STRING ? std::string() : Utf8(text);
            return;
        }
    }
}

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
    // Integer and logical values are compared as doubles, so an integer 1 finds a label stored
    // under 1.0. NA becomes NA_REAL, which equals nothing, and so finds no label.
    const double stored = m_type == REALSXP ? REAL(m_values)[row]
                          : INTEGER(m_values)[row] == NA_INTEGER
                              ? NA_REAL
                              : static_cast<double>(INTEGER(m_values)[row]);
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
    if (const std::string* label = labelOf(row)) cell = *label;
}

}  // namespace varnel::r
