// Numbers that a statistical file or a data frame stores. A score is read by
// its value with the worksheet's entry rules, never through a text made for
// it; a number carried through to a CSV output is written as its digits.
#pragma once

#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "scoring/ComputeRun.hpp"

namespace varnel {

// A cell of a study's row as a statistical file or a data frame holds it: a
// number, or a text that is read as a CSV cell is.
struct StudyCell {
    bool isNumber = false;
    double number = 0;
    std::string text;  // when not a number
};

// NaN (a system-missing value, R's NA, pandas' NaN) and the infinities, whose
// text holds no digit, are missing values: a blank field.
bool IsMissingStoredNumber(double value);

// Per score field, its stored number; empty where the field is no number or
// is blank.
using StoredScores = std::array<std::optional<double>, 3>;

// Adds the stored scores to the checks of the texts as the entry rules take
// an entered value: one in the subscale's range is entered (scoring cuts its
// fraction), any other gets the range message, which shows the value as the
// worksheet shows an entry ("100000.000").
void CheckStoredScores(const StoredScores& scores, const WorksheetEntries& entries, char decimalSeparator,
                       FieldChecks& checks);

// A number carried through to text: a whole number below 2^53 in magnitude
// as its digits, any other in the fewest significant digits that read back
// as the same double, in plain decimals from 1e-5 up to 1e15 and with an
// exponent outside ("1e-06", "9.007199254740992e+15"). "inf", "-inf", "nan".
std::string StoredNumberText(double value);

// std::from_chars for a double, in the C locale's decimals and exponents,
// also where the standard library has none for floating point (the browser
// build's): then strtod reads it, and what from_chars refuses (blanks or a
// '+' ahead, hexadecimal) is refused.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);

}  // namespace varnel
