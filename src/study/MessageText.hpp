// The worksheet's messages mark line breaks with '\r'; a terminal and a CSV
// cell want them otherwise.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// Every '\r' becomes a line feed.
std::string MessageLines(std::string_view message);

// Every run of line breaks becomes "; ": the worksheet's '\r' and any CR or
// LF in a quoted entry it repeats. Blanks at either end are dropped.
std::string MessageOneLine(std::string_view message);

// The notes as lines: a new line at every LF, CR LF or CR; a final line break
// ends the last line rather than opening an empty one.
std::vector<std::string> SplitNotes(std::string_view notes);

// For a terminal: every byte that is no printable text shown as \xNN, so
// that no byte of a file can steer the terminal (an escape sequence, a C1
// control, a broken UTF-8 sequence). Printable UTF-8 stays as it is.
std::string PrintableText(std::string_view text);

}  // namespace varnel
