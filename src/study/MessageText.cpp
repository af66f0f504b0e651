/*
 * Reshapes message and note text for lists of lines, for a single line and for a terminal. The
 * functions take a view and return new text, with no state kept between calls. PrintableText()
 * escapes line breaks and tabs too, so text of several lines has to be split before it goes there.
 */
#include "study/MessageText.hpp"

#include "study/AsciiText.hpp"
#include "study/Utf8.hpp"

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
    line.reserve(message.size() + 8);
    std::size_t runStart = 0;  // of the text since the last line break
    bool inBreak = false;
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\r' || c == '\n') {
            if (!inBreak) line.append(message, runStart, i - runStart);
            inBreak = true;
            continue;
        }
        if (inBreak) {
            // The separator is written when text resumes, not at the break, so breaks at either
            // end leave none: "\rFoo\r\nBar\r" gives "Foo; Bar".
            if (!line.empty()) line += "; ";
            runStart = i;
            inBreak = false;
        }
    }
    if (!inBreak) line.append(message, runStart);
    return std::string(TrimBlanks(line));
}

std::vector<std::string> SplitNotes(std::string_view notes) {
    std::vector<std::string> lines;
    while (!notes.empty()) {
        const auto end = notes.find_first_of("\r\n");
        lines.emplace_back(notes.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        // CR LF is taken off as one break; otherwise "a\r\nb" would yield an empty line between a
        // and b.
        const bool crlf = notes[end] == '\r' && end + 1 < notes.size() && notes[end + 1] == '\n';
        notes.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of text, 0 when
// there is none or it is a C1 control, which a terminal obeys.
std::size_t Utf8Length(std::string_view text) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, 0, code);
    const bool c1Control = code >= 0x80 && code <= 0x9F;
    // A 0 makes PrintableText() escape one byte and try again at the next: U+0085, the bytes C2
    // 85, comes out as \xC2\x85.
    return c1Control ? 0 : length;
}

void AppendEscaped(std::string& out, unsigned char byte) {
    constexpr std::string_view Hex = "0123456789ABCDEF";
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0x0Fu];
}

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[i++];
        } else if (const std::size_t length = byte >= 0x80 ? Utf8Length(text.substr(i)) : 0; length > 0) {
            out += text.substr(i, length);
            i += length;
        } else {
            AppendEscaped(out, byte);
            ++i;
        }
    }
    return out;
}

}  // namespace varnel
