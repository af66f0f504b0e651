// A small CSV reader: comma-separated (or by another delimiter), fields optionally in double quotes
// (a doubled quote inside stands for one; commas and line breaks inside are
// data), lines ending in LF, CR LF or CR.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;  // each as wide as the header
    bool crlf = false;                           // the first line ended in CR LF
};

// Reads records one by one from text that starts on line firstLine. Empty
// lines are skipped. Throws CsvError (naming the line) on an unclosed quote
// or text after a closing quote.
class CsvRecordParser {
public:
    explicit CsvRecordParser(std::string_view text, std::size_t firstLine = 1, char delimiter = ',');

    // Reads the next record and the line it starts on; false at the end.
    bool next(std::vector<std::string>& fields, std::size_t& line);

    std::size_t position() const { return m_pos; }
    std::size_t line() const { return m_line; }
    bool firstLineEndWasCrLf() const { return m_firstLineEndCrLf; }

private:
    bool atLineEnd() const { return m_text[m_pos] == '\r' || m_text[m_pos] == '\n'; }
    bool skipComma();
    void skipLineEnd();
    void readField(std::string& field);
    void readQuotedField(std::string& field);
    void countLineBreakInside(char c);

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
    bool m_sawLineEnd = false;
    bool m_firstLineEndCrLf = false;
    std::array<char, 3> m_fieldEnds;  // the delimiter, CR and LF
};

// "line N: F fields where the header has H"
std::string FieldCountError(std::size_t line, std::size_t fields, std::size_t wanted);

// The first record is the header. A UTF-8 byte order mark is dropped. Throws
// CsvError as the parser does, and on a record wider or narrower than the
// header, or a file without any record.
CsvTable ReadCsvTable(std::string_view text, char delimiter = ',');

// The same reading, each record after the header handed to take as it is
// read (take may move the fields away). Returns the header. lineEndCrLf:
// set to whether the first line ended in CR LF, where given.
std::vector<std::string> ReadCsvRecords(std::string_view text, char delimiter,
                                        const std::function<void(std::vector<std::string>&)>& take,
                                        bool* lineEndCrLf = nullptr);

// The text without a leading UTF-8 byte order mark.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace varnel
