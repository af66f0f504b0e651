// The text of a data set as UTF-8, whatever its file held: files that declare
// no encoding (CSV, Stata before 14, SAS transport, SPSS portable) hold
// UTF-8 or, more often than not, Windows-1252.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/formats/StatTable.hpp"

namespace varnel {

bool IsUtf8(std::string_view text);

// Bytes of Windows-1252 (a superset of Latin-1 in its printable range) as
// UTF-8; the five bytes it leaves undefined keep their own code points.
std::string Windows1252ToUtf8(std::string_view text);

// UTF-8 as Windows-1252; nothing when a character has no place in it.
std::optional<std::string> Utf8ToWindows1252(std::string_view text);

// One text at a time as TextToUtf8 converts a table's: from `encoding`
// where one is given, else UTF-8 as it is and any other as Windows-1252. For
// text read as it streams (a CSV study's cells); one decoder per thread.
class TextDecoder {
public:
    // Throws std::runtime_error for an encoding that iconv does not know.
    explicit TextDecoder(const std::optional<std::string>& encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Nothing when the text is not valid in the given encoding.
    std::optional<std::string> operator()(std::string_view text);

private:
    class Converter;
    std::unique_ptr<Converter> m_given;
};

// Every text of the table (names, labels, value labels, values) as UTF-8:
// from `encoding` (an iconv name) where one is given, otherwise a valid
// UTF-8 text as it is and any other as Windows-1252 (for a table whose
// texts share one encoding, all of them as UTF-8 where every one is valid
// UTF-8, else all as Windows-1252). Throws
// std::runtime_error naming the column and row of a text that is not in
// the given encoding, or an encoding that iconv does not know.
void TextToUtf8(StatTable& table, const std::optional<std::string>& encoding);

// Every text of a UTF-8 table as Windows-1252, for files that hold no
// UTF-8. Throws std::runtime_error naming the column and row of a text with
// a character that Windows-1252 cannot hold.
void TextToWindows1252(StatTable& table);

}  // namespace varnel
