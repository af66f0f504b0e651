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

}  // namespace varnel
