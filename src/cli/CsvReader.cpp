/*
 * Splits CSV text into a header and rows of equal width in one forward pass. ReadCsvTable asks
 * CsvParser for one record after another; the parser keeps a single position and a line counter
 * that all its methods advance. Each field reader stops on a comma, a line end or the end of the
 * text, and nextRecord relies on that to decide whether the record goes on.
 */
#include "cli/CsvReader.hpp"

#include <cstddef>

namespace varnel {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Holds only a view, so the text must outlive the parser.
class CsvParser {
public:
    explicit CsvParser(std::string_view text) : m_text(text) {
        if (m_text.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
            m_pos = ByteOrderMark.size();
        }
    }

    // Reads the next record; false at the end of the text.
    bool nextRecord(std::vector<std::string>& fields, std::size_t& line) {
        // Only truly empty lines are skipped; a line holding a blank is a record of one field.
        while (m_pos < m_text.size() && atLineEnd()) {
            skipLineEnd();
        }
        if (m_pos >= m_text.size()) {
            return false;
        }
        // Taken before the fields are read, because a quoted field may span lines and errors
        // should name the line where the record starts.
        line = m_line;
        fields.clear();
        // A comma always promises another field, so "a," gives two, the second empty.
        do {
            fields.push_back(readField());
        } while (skipComma());
        skipLineEnd();
        return true;
    }

    bool firstLineEndWasCrLf() const { return m_firstLineEndCrLf; }

private:
    bool atLineEnd() const { return m_text[m_pos] == '\r' || m_text[m_pos] == '\n'; }

    bool skipComma() {
        if (m_pos < m_text.size() && m_text[m_pos] == ',') {
            ++m_pos;
            return true;
        }
        return false;
    }

    void skipLineEnd() {
        if (m_pos >= m_text.size()) {
            return;
        }
        const bool crlf = m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n';
        // Only line ends outside quotes get here, so a break inside a quoted header cell does not
        // decide the output's line ends.
        if (!m_sawLineEnd) {
            m_sawLineEnd = true;
            m_firstLineEndCrLf = crlf;
        }
        m_pos += crlf ? 2 : 1;
        ++m_line;
    }

    std::string readField() {
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
            return readQuotedField();
        }
        // A quote that is not the first character of the field is ordinary data here.
        const auto end = m_text.find_first_of(",\r\n", m_pos);
        const auto stop = end == std::string_view::npos ? m_text.size() : end;
        std::string field(m_text.substr(m_pos, stop - m_pos));
        m_pos = stop;
        return field;
    }

    std::string readQuotedField() {
        const std::size_t openedOn = m_line;
        std::string field;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size()) {
                throw CsvError("line " + std::to_string(openedOn) + ": a quoted field is not closed");
            }
            const char c = m_text[m_pos++];
            if (c == '"') {
                // Two quotes in a row stand for one: "a""b" in quotes reads as a"b.
                if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                    field += '"';
                    ++m_pos;
                    continue;
                }
                break;
            }
            countLineBreakInside(c);
            field += c;
        }
        if (m_pos < m_text.size() && m_text[m_pos] != ',' && !atLineEnd()) {
            throw CsvError("line " + std::to_string(m_line) + ": text after a closing quote");
        }
        return field;
    }

    // Expects m_pos to be just past c. In CR LF the CR is passed over and the LF counted, so the
    // pair adds one line.
    void countLineBreakInside(char c) {
        const bool crBeforeLf = c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n';
        if (c == '\n' || (c == '\r' && !crBeforeLf)) {
            ++m_line;
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
    bool m_sawLineEnd = false;
    bool m_firstLineEndCrLf = false;
};

std::string FieldCountError(std::size_t line, std::size_t fields, std::size_t wanted) {
    return "line " + std::to_string(line) + ": " + std::to_string(fields) +
           (fields == 1 ? " field" : " fields") + " where the header has " + std::to_string(wanted);
}

}  // namespace

CsvTable ReadCsvTable(std::string_view text) {
    CsvParser parser(text);
    CsvTable table;
    std::size_t line = 0;
    if (!parser.nextRecord(table.header, line)) {
        throw CsvError("no header row: the file holds no data");
    }
    std::vector<std::string> fields;
    while (parser.nextRecord(fields, line)) {
        // Checked for each record, so later code can index a row by any header column.
        if (fields.size() != table.header.size()) {
            throw CsvError(FieldCountError(line, fields.size(), table.header.size()));
        }
        table.rows.push_back(std::move(fields));
        fields = {};
    }
    table.crlf = parser.firstLineEndWasCrLf();
    return table;
}

}  // namespace varnel
