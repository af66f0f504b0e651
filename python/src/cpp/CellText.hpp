// A data frame's Python objects as the core's cells of a study: numbers by
// their values, texts as a CSV cell's text, so that batch's cell rules
// (blanks, missing codes, entry messages that quote the entry) apply to them.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "study/StoredNumbers.hpp"

namespace varnel::python {

// A cell of an object column: None blank, a str as its text, a bool as
// "True" or "False", a float and an int (that fits 64 bits) as its value,
// anything else as its str().
StudyCell ObjectCell(pybind11::handle item);

}  // namespace varnel::python
