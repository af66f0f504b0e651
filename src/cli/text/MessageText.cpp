/*
 * Turns messages and notes with CR or LF breaks into lines, one line, or a list of lines.
 */
#include "cli/text/MessageText.hpp"

#include "cli/text/AsciiText.hpp"

namespace varnel {

std::string MessageLines(std::string_view message) {
    std::string lines(message);
    for (char& c : lines) {
        if (c == '\r') {
            c = '\n';
        }
    }
    return lines;
}

// The separator waits for the next character, so breaks at either end leave none: "\ra\r\nb\r"
// becomes "a; b".
std::string MessageOneLine(std::string_view message) {
    std::string line;
    bool inBreak = false;
    for (const char c : message) {
        if (c == '\r' || c == '\n') {
            inBreak = true;
            continue;
        }
        if (inBreak && !line.empty()) {
            line += "; ";
        }
        inBreak = false;
        line += c;
    }
    return std::string(TrimBlanks(line));
}

// CRLF counts as one break. "a\n\nb" keeps its empty middle line, but a final break adds no empty
// line.
std::vector<std::string> SplitNotes(std::string_view notes) {
    std::vector<std::string> lines;
    while (!notes.empty()) {
        const auto end = notes.find_first_of("\r\n");
        lines.emplace_back(notes.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        const bool crlf = notes[end] == '\r' && end + 1 < notes.size() && notes[end + 1] == '\n';
        notes.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

}  // namespace varnel
