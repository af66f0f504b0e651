/*
 * Counts the rows of a portable file by following its values to the first end mark, then checks
 * that only filler comes after it. PorText turns raw bytes into padded, translated characters.
 * PorWalk takes them one by one, first in dictionary(), which learns the type of each column, then
 * in rows(), which needs those types. Both share one position that only moves forward, so the
 * order is fixed and each value must be consumed exactly. Input that cannot be followed gives
 * nothing and ends the walk.
 */
#include "cli/formats/PorDataEnd.hpp"

#include <array>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnel {

namespace {

constexpr std::size_t LineLength = 80;
constexpr std::size_t VanityBytes = 200;
constexpr std::size_t TableBytes = 256;
// The characters of the portable character set from its 64th on.
constexpr std::string_view PortableCharacters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz .<(+|&[]!$*);^-/|,%_>?`:#@'=\"";
constexpr std::size_t FirstPortable = 64;
// Stops a damaged number from running on through the file: at most 99 characters may stand before
// the slash.
constexpr std::size_t LongestNumber = 100;
constexpr std::size_t LongestKeptText = 256;  // of a name; longer text is read past
constexpr std::uint64_t LargestCount = std::uint64_t{1} << 32;

// The file's characters as the format reads them: lines end at a line
// break and are padded to 80 characters with spaces; bytes are read
// through the file's own character table.
class PorText {
public:
    explicit PorText(std::string bytes) : m_bytes(std::move(bytes)) {}

    // The next character, or nothing at the end of the file or at a line
    // longer than 80 characters.
    std::optional<unsigned char> next() {
        // Spaces owed from the last line break are handed out before another byte is read.
        if (m_spaces > 0) {
            --m_spaces;
            return translated(m_space);
        }
        while (m_at < m_bytes.size()) {
            const auto byte = static_cast<unsigned char>(m_bytes[m_at++]);
            if (byte == '\r' || byte == '\n') {
                // The test also steps over the LF of a CR LF; a CR without one makes the file
                // unreadable here.
                if (byte == '\r' && (m_at >= m_bytes.size() || m_bytes[m_at++] != '\n')) return std::nullopt;
                // A line of 72 characters owes 8 spaces, an empty one 80 and a full one none, in
                // which case the call below goes on with the next line.
                m_spaces = LineLength - m_column;
                m_column = 0;
                return next();
            }
            if (m_column == LineLength) return std::nullopt;
            ++m_column;
            return translated(byte);
        }
        return std::nullopt;
    }

    // Reads the character table that follows the 200 bytes of vanity text.
    bool readTable() {
        // Vanity text and table are read through next() while nothing is translated yet, so short
        // lines among them are padded with plain spaces and the table still starts at the right
        // character.
        for (std::size_t i = 0; i < VanityBytes; ++i) {
            if (!next()) return false;
        }
        std::array<unsigned char, TableBytes> table{};
        for (unsigned char& byte : table) {
            const auto raw = next();
            if (!raw) return false;
            byte = *raw;
        }
        // Turns the table round: it lists the file's byte for each portable character, while
        // reading needs the character for each byte.
        for (std::size_t i = 0; i < PortableCharacters.size(); ++i) {
            m_translation[table[FirstPortable + i]] = static_cast<unsigned char>(PortableCharacters[i]);
        }
        // Where other table entries repeat the byte of 0, the loop's last write has replaced it.
        // Setting it again keeps zeros readable as digits.
        m_translation[table[FirstPortable]] = '0';
        // Padding goes through the translation too, so it needs the file's own byte for a space.
        m_space = table[FirstPortable + 62];  // the portable set's space
        m_translated = true;
        return true;
    }

    std::size_t offset() const { return m_at; }
    const std::string& bytes() const { return m_bytes; }

private:
    unsigned char translated(unsigned char byte) const {
        if (!m_translated) return byte;
        return m_translation[byte];
    }

    std::string m_bytes;
    std::size_t m_at = 0;
    std::size_t m_column = 0;
    std::size_t m_spaces = 0;
    unsigned char m_space = ' ';
    bool m_translated = false;
    // A byte the table does not name stays 0, which is neither a digit nor a tag.
    std::array<unsigned char, 256> m_translation{};
};

// A is 10 and T is 29. Letters after T are no digits, which is what lets Z mark the end of the
// data.
int Base30Digit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'T') return c - 'A' + 10;
    return -1;
}

// The dictionary and the data, value by value.
class PorWalk {
public:
    explicit PorWalk(PorText& text) : m_text(text) {}

    // A number: base-30 digits closed by a slash, or "*." for missing. Its
    // whole part when it has one that a count can be.
    std::optional<std::optional<std::uint64_t>> number(std::optional<unsigned char> first = std::nullopt) {
        // The outer optional is empty when no number can be read, the inner one when the number is
        // missing or cannot serve as a count. A caller that has already taken the first character
        // passes it in, since PorText cannot step back.
        auto c = first ? first : m_text.next();
        if (!c) return std::nullopt;
        if (*c == '*') {
            const auto dot = m_text.next();
            if (!dot || *dot != '.') return std::nullopt;
            return std::optional<std::uint64_t>();
        }
        // Digits build up in base 30: "1A/" gives 1 * 30 + 10 = 40, and "2.F/" gives 2, as the
        // fraction is only read past.
        std::uint64_t whole = 0;
        bool wholeValid = true;
        bool inWhole = true;
        std::size_t length = 1;
        while (*c == ' ') {  // spaces that pad a line before a number
            c = m_text.next();
            if (!c || ++length == LongestNumber) return std::nullopt;
        }
        length = 1;
        for (; *c != '/'; ++length) {
            if (length == LongestNumber) return std::nullopt;
            const int digit = Base30Digit(*c);
            if (inWhole && digit >= 0) {
                whole = whole * 30 + static_cast<std::uint64_t>(digit);
                // Further digits may wrap the sum, which does no harm because wholeValid is not
                // set back to true.
                if (whole > LargestCount) wholeValid = false;
            } else if (digit < 0 && *c != '.' && *c != '-' && *c != '+') {
                return std::nullopt;
            } else {
                if (*c == '-' && length == 1) wholeValid = false;
                // A point ends the whole part but leaves it usable. A sign after the first
                // character ends it and rules it out as a count, as a leading minus does.
                if (*c == '.' || *c == '+' || (*c == '-' && length > 1)) inWhole = false;
                if (*c == '+' || (*c == '-' && length > 1)) wholeValid = false;
            }
            c = m_text.next();
            if (!c) return std::nullopt;
        }
        return wholeValid ? std::optional(whole) : std::optional<std::uint64_t>();
    }

    std::optional<std::uint64_t> count() {
        const auto value = number();
        if (!value || !*value) return std::nullopt;
        return **value;
    }

    // The length is a base-30 number, so "A/" is followed by 10 characters. They are taken by
    // number alone, so a slash or a Z among them is data.
    std::optional<std::string> text(std::optional<unsigned char> first = std::nullopt) {
        const auto length = number(first);
        if (!length || !*length) return std::nullopt;
        std::string read;
        for (std::uint64_t i = 0; i < **length; ++i) {
            const auto c = m_text.next();
            if (!c) return std::nullopt;
            // Characters past the limit are still consumed, otherwise the next value would be read
            // from the middle of this text.
            if (read.size() < LongestKeptText) read.push_back(static_cast<char>(*c));
        }
        return read;
    }

    bool value(bool isText) { return isText ? text().has_value() : number().has_value(); }

    // Follows the dictionary to the data: true there.
    bool dictionary() {
        if (!m_text.readTable()) return false;
        // The results are not looked at here: if the file ends within these, the check on the next
        // line fails.
        for (int i = 0; i < 8; ++i) m_text.next();               // SPSSPORT
        if (!m_text.next() || !text() || !text()) return false;  // version, date, time
        std::vector<bool> textColumns;
        std::unordered_map<std::string, bool> isText;
        for (;;) {
            const auto tag = m_text.next();
            if (!tag) return false;
            switch (*tag) {
                case '1':
                case '2':
                case '3':
                case '6':
                case 'C':
                    if (!text()) return false;
                    break;
                case '4':
                case '5':
                    if (!count()) return false;
                    break;
                // One variable. A width above 0 makes it a text column, and 0 a numeric one. The
                // six numbers after the name are only consumed to reach the next tag.
                case '7': {
                    const auto width = count();
                    const auto name = text();
                    if (!width || !name) return false;
                    for (int i = 0; i < 6; ++i) {
                        if (!count()) return false;
                    }
                    textColumns.push_back(*width > 0);
                    isText[*name] = *width > 0;
                    break;
                }
                case '8':
                case '9':
                case 'A':
                case 'B':
                    // Missing values belong to the variable declared last and are written in its
                    // type, so one that comes before any variable cannot be read.
                    if (textColumns.empty() || !value(textColumns.back())) return false;
                    if (*tag == 'B' && !value(textColumns.back())) return false;
                    break;
                case 'D': {
                    const auto names = count();
                    if (!names) return false;
                    bool labelsText = false;
                    for (std::uint64_t i = 0; i < *names; ++i) {
                        const auto name = text();
                        if (!name) return false;
                        // The labelled values are written in the type of the variables named here.
                        // The last known name decides, and without one they are read as numbers.
                        if (const auto found = isText.find(*name); found != isText.end())
                            labelsText = found->second;
                    }
                    const auto labels = count();
                    if (!labels) return false;
                    for (std::uint64_t i = 0; i < *labels; ++i) {
                        if (!value(labelsText) || !text()) return false;
                    }
                    break;
                }
                case 'E': {
                    const auto lines = count();
                    if (!lines) return false;
                    for (std::uint64_t i = 0; i < *lines; ++i) {
                        if (!text()) return false;
                    }
                    break;
                }
                // The data begin right after this tag. Without any column rows() would never
                // consume a character, so such a dictionary is refused.
                case 'F':
                    m_textColumns = std::move(textColumns);
                    return !m_textColumns.empty();
                default:
                    return false;
            }
        }
    }

    // The rows up to the first Z where a row begins; nothing when a value
    // cannot be read before it.
    std::optional<std::uint64_t> rows() {
        for (std::uint64_t rows = 0;; ++rows) {
            for (std::size_t column = 0; column < m_textColumns.size(); ++column) {
                const auto first = m_text.next();
                if (!first) return std::nullopt;
                // No value can start with Z, as both numbers and text lengths begin in base 30. In
                // a later column it means the row is broken off, so no count is given.
                if (*first == 'Z') return column == 0 ? std::optional(rows) : std::nullopt;
                // The character tested for Z is already consumed and belongs to the value, so it
                // is passed on.
                const bool read = m_textColumns[column] ? text(first).has_value() : number(first).has_value();
                if (!read) return std::nullopt;
            }
        }
    }

private:
    PorText& m_text;
    std::vector<bool> m_textColumns;
};

}  // namespace

std::optional<std::variant<std::uint64_t, std::string>> PorRowsBeforeEnd(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The whole file is held in memory, because the bytes after the mark are examined as well. A
    // file that does not open reads as empty and fails in dictionary().
    PorText text(std::string(std::istreambuf_iterator<char>(in), {}));
    PorWalk walk(text);
    if (!walk.dictionary()) return std::nullopt;
    const auto rows = walk.rows();
    if (!rows) return std::nullopt;
    // After the mark, only Z's to fill the line, line breaks and blanks.
    const std::string& bytes = text.bytes();
    // The last byte taken is the mark itself. Its raw form is used since the filler is compared
    // without translation.
    const unsigned char mark = static_cast<unsigned char>(bytes[text.offset() - 1]);
    for (std::size_t at = text.offset(); at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte != mark && byte != '\r' && byte != '\n' && byte != ' ' && byte != 0x1a) {
            // The number runs from the first byte that is no filler to the end of the file, line
            // breaks included.
            return "its data end at an end-of-data mark after " + std::to_string(*rows) + " rows, but " +
                   std::to_string(bytes.size() - at) + " bytes of data follow it (a data byte is damaged)";
        }
    }
    return *rows;
}

}  // namespace varnel
