// The worksheet's messages mark line breaks with '\r'; a terminal and a CSV
// cell want them otherwise.
#pragma once

#include <string>
#include <string_view>

namespace varnel {

// Every '\r' becomes a line feed.
std::string MessageLines(std::string_view message);

// Every run of line breaks becomes "; ": the worksheet's '\r' and any CR or
// LF in a quoted entry it repeats. Blanks at either end are dropped.
std::string MessageOneLine(std::string_view message);

}  // namespace varnel
