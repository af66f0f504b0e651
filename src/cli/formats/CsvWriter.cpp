/*
 * Appends fields and rows to a string as comma-separated text, with AppendCsvRow passing each
 * field through AppendCsvField, which adds quotes only where the content needs them.
 */
#include "cli/formats/CsvWriter.hpp"

namespace varnel {

void AppendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        // An inner quote is doubled, so a"b is written as "a""b".
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& fields, std::string_view lineEnd) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendCsvField(out, fields[i]);
    }
    out += lineEnd;
}

}  // namespace varnel
