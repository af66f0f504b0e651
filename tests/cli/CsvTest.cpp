/*
 * Runs the CSV reader and writer over small literal texts and compares what comes out with results
 * written by hand. The table-driven tests loop over their cases with non-fatal checks, so a
 * mismatch in one case does not hide the cases after it. The last test joins the two halves: rows
 * written as text must read back as the same cells.
 */
#include <gtest/gtest.h>

#include "cli/formats/CsvReader.hpp"
#include "study/CsvWriter.hpp"

namespace varnel {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::string> header;
    Rows rows;
    // True when the records end in CRLF. A CRLF inside a quoted cell does not count: the case with
    // such a cell but LF after each record expects false, and so does the file with lone CRs.
    bool crlf;
};

TEST(CsvReader, ReadsRecords) {
    const std::vector<ReadCase> cases = {
        {"lf", "a,b\n1,2\n3,4\n", {"a", "b"}, {{"1", "2"}, {"3", "4"}}, false},
        {"crlf without final break", "a,b\r\n1,2\r\n3,4", {"a", "b"}, {{"1", "2"}, {"3", "4"}}, true},
        {"lone cr", "a,b\r1,2\r", {"a", "b"}, {{"1", "2"}}, false},
        {"quoted",
         "name,x\r\n\"Smith, J.\",\"say \"\"hi\"\"\"\r\n",
         {"name", "x"},
         {{"Smith, J.", "say \"hi\""}},
         true},
        {"line breaks inside quotes",
         "a,b\n\"one\r\ntwo\",\"x\ny\"\n",
         {"a", "b"},
         {{"one\r\ntwo", "x\ny"}},
         false},
        {"blank cells", "a,b,c\n,,\n1,,\n", {"a", "b", "c"}, {{"", "", ""}, {"1", "", ""}}, false},
        {"empty quoted cell", "a,b\n\"\",2\n", {"a", "b"}, {{"", "2"}}, false},
        {"bom and empty lines",
         "\xEF\xBB\xBF"
         "a,b\n\n1,2\n\n\n",
         {"a", "b"},
         {{"1", "2"}},
         false},
        {"header only", "a,b\n", {"a", "b"}, {}, false},
        {"quote inside unquoted field", "a,b\n5\"x,2\n", {"a", "b"}, {{"5\"x", "2"}}, false},
    };
    for (const ReadCase& c : cases) {
        const CsvTable table = ReadCsvTable(c.text);
        EXPECT_EQ(table.header, c.header) << c.name;
        EXPECT_EQ(table.rows, c.rows) << c.name;
        EXPECT_EQ(table.crlf, c.crlf) << c.name;
    }
}

TEST(CsvReader, RejectsMalformedFilesNamingTheLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "no header row: the file holds no data"},
        {"\n\r\n", "no header row: the file holds no data"},
        {"a,b\n1\n", "line 2: 1 field where the header has 2"},
        {"a,b\n1,2,3\n", "line 2: 3 fields where the header has 2"},
        {"a,b\n\"x,1\n2,3\n", "line 2: a quoted field is not closed"},
        {"a,b\n\"x\"y,1\n", "line 2: text after a closing quote"},
        // Lines are counted in the file, quoted line breaks included.
        {"a,b\n\"x\r\ny\",1\n\n1,2,3\n", "line 5: 3 fields where the header has 2"},
    };
    for (const auto& [text, message] : cases) {
        try {
            // The table is dropped because a throw is expected. An exception other than CsvError
            // is not caught here and ends the whole test.
            ReadCsvTable(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const CsvError& error) {
            EXPECT_EQ(error.what(), message) << text;
        }
    }
}

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain text", "plain text"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
    };
    for (const auto& [field, written] : cases) {
        std::string out;
        AppendCsvField(out, field);
        EXPECT_EQ(out, written) << field;
    }
}

// The first row doubles as the header, so three rows written give two data rows. The CRLF inside
// the last cell must come back as part of the cell, not as the end of a record.
TEST(CsvWriter, WhatItWritesReadsBackUnchanged) {
    const Rows rows = {{"id", "name", "note"}, {"1", "Smith, J.", "said \"no\""}, {"2", "", "two\r\nlines"}};
    std::string text;
    for (const auto& row : rows) AppendCsvRow(text, row, "\r\n");
    const CsvTable table = ReadCsvTable(text);
    EXPECT_EQ(table.header, rows[0]);
    EXPECT_EQ(table.rows, Rows(rows.begin() + 1, rows.end()));
    EXPECT_TRUE(table.crlf);
}

}  // namespace
}  // namespace varnel
