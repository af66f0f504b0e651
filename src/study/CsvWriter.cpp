#include "study/CsvWriter.hpp"

#include <array>

namespace varnel {

void AppendCsvField(std::string& out, std::string_view field, char delimiter) {
    const std::array<char, 4> special = {delimiter, '"', '\r', '\n'};
    if (field.find_first_of(std::string_view(special.data(), special.size())) == std::string_view::npos) {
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
