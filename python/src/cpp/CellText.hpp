// A data frame's numbers as the text of a CSV cell, so that batch's cell
// rules (blanks, missing codes, entry messages that quote the entry) apply to
// them unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace varnel::python {

// A whole number below 1e16 as its digits ("12", as the study's file most
// likely held it before a blank made the column a float column); any other
// finite number as Python writes it ("12.5", "1e+300"); "inf", "-inf".
// NaN, a blank, gives "".
void NumberCellText(double value, std::string& out);

void IntegerCellText(std::int64_t value, std::string& out);

}  // namespace varnel::python
