#include "cli/CsvReader.hpp"

#include <cstddef>

namespace varnel {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

class CsvParser {
public:
    explicit CsvParser(std::string_view text) : text_(text) {
        if (text_.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
            pos_ = ByteOrderMark.size();
        }
    }

    // Reads the next record; false at the end of the text.
    bool NextRecord(std::vector<std::string>& fields, std::size_t& line) {
        while (pos_ < text_.size() && AtLineEnd()) {
            SkipLineEnd();
        }
        if (pos_ >= text_.size()) {
            return false;
        }
        line = line_;
        fields.clear();
        do {
            fields.push_back(ReadField());
        } while (SkipComma());
        SkipLineEnd();
        return true;
    }

    bool FirstLineEndWasCrLf() const { return firstLineEndCrLf_; }

private:
    bool AtLineEnd() const { return text_[pos_] == '\r' || text_[pos_] == '\n'; }

    bool SkipComma() {
        if (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            return true;
        }
        return false;
    }

    void SkipLineEnd() {
        if (pos_ >= text_.size()) {
            return;
        }
        const bool crlf = text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n';
        if (!sawLineEnd_) {
            sawLineEnd_ = true;
            firstLineEndCrLf_ = crlf;
        }
        pos_ += crlf ? 2 : 1;
        ++line_;
    }

    std::string ReadField() {
        if (pos_ < text_.size() && text_[pos_] == '"') {
            return ReadQuotedField();
        }
        const auto end = text_.find_first_of(",\r\n", pos_);
        const auto stop = end == std::string_view::npos ? text_.size() : end;
        std::string field(text_.substr(pos_, stop - pos_));
        pos_ = stop;
        return field;
    }

    std::string ReadQuotedField() {
        const std::size_t openedOn = line_;
        std::string field;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size()) {
                throw CsvError("line " + std::to_string(openedOn) + ": a quoted field is not closed");
            }
            const char c = text_[pos_++];
            if (c == '"') {
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    field += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            CountLineBreakInside(c);
            field += c;
        }
        if (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) {
            throw CsvError("line " + std::to_string(line_) + ": text after a closing quote");
        }
        return field;
    }

    void CountLineBreakInside(char c) {
        const bool crBeforeLf = c == '\r' && pos_ < text_.size() && text_[pos_] == '\n';
        if (c == '\n' || (c == '\r' && !crBeforeLf)) {
            ++line_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    bool sawLineEnd_ = false;
    bool firstLineEndCrLf_ = false;
};

std::string FieldCountError(std::size_t line, std::size_t fields, std::size_t wanted) {
    return "line " + std::to_string(line) + ": " + std::to_string(fields) + (fields == 1 ? " field" : " fields") +
           " where the header has " + std::to_string(wanted);
}

}  // namespace

CsvTable ReadCsvTable(std::string_view text) {
    CsvParser parser(text);
    CsvTable table;
    std::size_t line = 0;
    if (!parser.NextRecord(table.header, line)) {
        throw CsvError("no header row: the file holds no data");
    }
    std::vector<std::string> fields;
    while (parser.NextRecord(fields, line)) {
        if (fields.size() != table.header.size()) {
            throw CsvError(FieldCountError(line, fields.size(), table.header.size()));
        }
        table.rows.push_back(std::move(fields));
        fields = {};
    }
    table.crlf = parser.FirstLineEndWasCrLf();
    return table;
}

}  // namespace varnel
