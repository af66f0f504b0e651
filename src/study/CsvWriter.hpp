// Writing CSV: fields are quoted only when they must be.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// Appends one field, in double quotes (inner quotes doubled) when it holds
// the delimiter, a quote or a line break.
void AppendCsvField(std::string& out, std::string_view field, char delimiter = ',');

// Appends the fields separated by the delimiter, then lineEnd.
void AppendCsvRow(std::string& out, const std::vector<std::string>& fields, std::string_view lineEnd,
                  char delimiter = ',');

}  // namespace varnel
