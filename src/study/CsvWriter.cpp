/*
 * Builds CSV text by appending to the caller's string; a row passes field by field through the
 * quoting check.
 */
#include "study/CsvWriter.hpp"

#include <algorithm>

namespace varnel {

void AppendCsvField(std::string& out, std::string_view field, char delimiter) {
    // Only the delimiter in use counts: with ';' the field 1,5 stays bare, while say "hi" becomes
    // "say ""hi""".
    const auto special = [delimiter](char c) { return c == delimiter || c == '"' || c == '\r' || c == '\n'; };
    if (std::none_of(field.begin(), field.end(), special)) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& fields, std::string_view lineEnd,
                  char delimiter) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += delimiter;
        }
        AppendCsvField(out, fields[i], delimiter);
    }
    out += lineEnd;
}

}  // namespace varnel
