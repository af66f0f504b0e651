// A small CSV reader: comma-separated, fields optionally in double quotes
// (a doubled quote inside stands for one; commas and line breaks inside are
// data), lines ending in LF, CR LF or CR.
#pragma once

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

// The first record is the header. Empty lines are skipped and a UTF-8 byte
// order mark is dropped. Throws CsvError (naming the line) on an unclosed
// quote, text after a closing quote, a record wider or narrower than the
// header, or a file without any record.
CsvTable ReadCsvTable(std::string_view text);

}  // namespace varnel
