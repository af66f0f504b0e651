/*
 * Turns CSV text into records in one forward pass. ReadCsvTable collects the rows that
 * ReadCsvRecords hands it, and ReadCsvRecords drives one CsvRecordParser, whose position and line
 * number move on as next() reads field after field. The first record sets the width that later
 * ones must match. The parser keeps a view and not a copy, so the text must outlive it.
 */
#include "cli/formats/CsvReader.hpp"

namespace varnel {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

CsvRecordParser::CsvRecordParser(std::string_view text, std::size_t firstLine, char delimiter)
    : m_text(text), m_line(firstLine), m_fieldEnds{delimiter, '\r', '\n'} {}

bool CsvRecordParser::next(std::vector<std::string>& fields, std::size_t& line) {
    while (m_pos < m_text.size() && atLineEnd()) {
        skipLineEnd();
    }
    if (m_pos >= m_text.size()) {
        return false;
    }
    line = m_line;
    // Reuses the caller's strings: most rows are as wide as the last one.
    std::size_t count = 0;
    // The line is not empty here, so it has at least one field, and a delimiter promises another:
    // "a," gives "a" and an empty field.
    do {
        if (count == fields.size()) {
            fields.emplace_back();
        }
        readField(fields[count++]);
    } while (skipComma());
    // Drops strings left from a wider earlier record; without this the width check in
    // ReadCsvRecords would see the old count.
    fields.resize(count);
    skipLineEnd();
    return true;
}

bool CsvRecordParser::skipComma() {
    if (m_pos < m_text.size() && m_text[m_pos] == m_fieldEnds[0]) {
        ++m_pos;
        return true;
    }
    return false;
}

void CsvRecordParser::skipLineEnd() {
    if (m_pos >= m_text.size()) {
        return;
    }
    const bool crlf = m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n';
    // Only the first line end is remembered, even when it belongs to an empty line that next()
    // skips.
    if (!m_sawLineEnd) {
        m_sawLineEnd = true;
        m_firstLineEndCrLf = crlf;
    }
    m_pos += crlf ? 2 : 1;
    ++m_line;
}

void CsvRecordParser::readField(std::string& field) {
    if (m_pos < m_text.size() && m_text[m_pos] == '"') {
        readQuotedField(field);
        return;
    }
    // A quote after the first character is plain data here: ab"c is kept as it stands.
    const auto end = m_text.find_first_of(std::string_view(m_fieldEnds.data(), m_fieldEnds.size()), m_pos);
    const auto stop = end == std::string_view::npos ? m_text.size() : end;
    field.assign(m_text.substr(m_pos, stop - m_pos));
    m_pos = stop;
}

void CsvRecordParser::readQuotedField(std::string& field) {
    // An unclosed quote runs to the end of the text, so the error names the line where it opened.
    const std::size_t openedOn = m_line;
    field.clear();
    ++m_pos;
    for (;;) {
        if (m_pos >= m_text.size()) {
            throw CsvError("line " + std::to_string(openedOn) + ": a quoted field is not closed");
        }
        const char c = m_text[m_pos++];
        if (c == '"') {
            // Two quotes in a row stand for one and the field goes on; a single one closes it.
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
    if (m_pos < m_text.size() && m_text[m_pos] != m_fieldEnds[0] && !atLineEnd()) {
        throw CsvError("line " + std::to_string(m_line) + ": text after a closing quote");
    }
}

void CsvRecordParser::countLineBreakInside(char c) {
    // m_pos already stands past c, so this looks at the following character. CR LF inside quotes
    // is thus counted once, at its LF.
    const bool crBeforeLf = c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n';
    if (c == '\n' || (c == '\r' && !crBeforeLf)) {
        ++m_line;
    }
}

std::string FieldCountError(std::size_t line, std::size_t fields, std::size_t wanted) {
    return "line " + std::to_string(line) + ": " + std::to_string(fields) +
           (fields == 1 ? " field" : " fields") + " where the header has " + std::to_string(wanted);
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.starts_with(ByteOrderMark) ? text.substr(ByteOrderMark.size()) : text;
}

std::vector<std::string> ReadCsvRecords(std::string_view text, char delimiter,
                                        const std::function<void(std::vector<std::string>&)>& take,
                                        bool* lineEndCrLf) {
    CsvRecordParser parser(WithoutByteOrderMark(text), 1, delimiter);
    std::vector<std::string> header;
    std::size_t line = 0;
    if (!parser.next(header, line)) {
        throw CsvError("no header row: the file holds no data");
    }
    std::vector<std::string> fields;
    while (parser.next(fields, line)) {
        if (fields.size() != header.size()) {
            throw CsvError(FieldCountError(line, fields.size(), header.size()));
        }
        take(fields);
    }
    // Set after the last record, so a caller's flag is untouched when reading throws.
    if (lineEndCrLf != nullptr) *lineEndCrLf = parser.firstLineEndWasCrLf();
    return header;
}

CsvTable ReadCsvTable(std::string_view text, char delimiter) {
    CsvTable table;
    table.header = ReadCsvRecords(
        text, delimiter,
        [&table](std::vector<std::string>& fields) {
            table.rows.push_back(std::move(fields));
            // A moved-from vector has no specified content, and next() relies on its size, so it
            // starts again empty.
            fields = {};
        },
        &table.crlf);
    return table;
}

}  // namespace varnel
