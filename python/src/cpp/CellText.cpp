/*
 * Sorts a Python object by its type into a number cell or a text cell, with None as a default
 * cell; the order of the type checks matters.
 */
#include "CellText.hpp"

#include <cmath>
#include <string>

namespace py = pybind11;

namespace varnel::python {

namespace {

StudyCell NumberCell(double value) {
    return {true, value, {}};
}

StudyCell TextCell(std::string text) {
    return {false, 0, std::move(text)};
}

}  // namespace

StudyCell ObjectCell(py::handle item) {
    if (item.is_none()) {
        return {};
    }
    if (PyUnicode_Check(item.ptr())) {
        Py_ssize_t size = 0;
        if (const char* bytes = PyUnicode_AsUTF8AndSize(item.ptr(), &size)) {
            return TextCell({bytes, static_cast<std::size_t>(size)});
        }
        // Lone surrogates, as a file decoded with errors="surrogateescape" has.
        PyErr_Clear();
        return TextCell(item.attr("encode")("utf-8", "surrogateescape").cast<std::string>());
    }
    // Tested before int because Python's bool is a subclass of int and would otherwise become 1 or
    // 0.
    if (PyBool_Check(item.ptr())) {
        return TextCell(item.ptr() == Py_True ? "True" : "False");
    }
    if (PyFloat_Check(item.ptr())) {
        return NumberCell(PyFloat_AS_DOUBLE(item.ptr()));
    }
    if (PyLong_Check(item.ptr())) {
        int overflow = 0;
        const long long value = PyLong_AsLongLongAndOverflow(item.ptr(), &overflow);
        if (overflow == 0) {
            return NumberCell(static_cast<double>(value));
        }
    }
    // An int beyond 64 bits lands here too; str() gives a str, so the second call ends in the text
    // branch.
    return ObjectCell(py::str(item));
}

}  // namespace varnel::python
