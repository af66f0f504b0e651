#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string_view>

#include "CliTestSupport.hpp"
#include "cli/batch/BatchStream.hpp"
#include "cli/formats/CsvBlockReader.hpp"
#include "cli/formats/CsvReader.hpp"

namespace varnel {
namespace {

using testing::BreakingBuffer;

// The table as the batch stream reads it: header, then every block parsed
// on its own from the line it starts on.
CsvTable ReadInBlocks(const std::string& text, std::size_t blockBytes) {
    std::istringstream in(text);
    CsvBlockReader reader(in, blockBytes);
    BatchHead head = ReadBatchHeader(reader);
    CsvTable table;
    table.header = head.header;
    table.crlf = head.crlf;
    CsvBlock block = std::move(head.rest);
    // The loop tests at its end because head.rest already holds data; asking for the next block
    // first would drop those rows.
    do {
        // Starting from the block's first line makes the line numbers in errors count from the
        // start of the text.
        CsvRecordParser parser(block.text, block.firstLine);
        std::vector<std::string> fields;
        std::size_t line = 0;
        while (parser.next(fields, line)) {
            // The parser splits records without knowing the header, so the width is checked here,
            // with the same message as for the whole text.
            if (fields.size() != table.header.size()) {
                throw CsvError(FieldCountError(line, fields.size(), table.header.size()));
            }
            table.rows.push_back(fields);
        }
    } while (reader.next(block));
    return table;
}

// Cut anywhere, blocks must give what the whole text gives: the same
// records, the same line numbers in errors, the same line ends.
void ExpectBlocksReadAsTheWholeText(const std::string& text, std::initializer_list<std::size_t> blockSizes) {
    std::string whole;
    CsvTable expected;
    try {
        expected = ReadCsvTable(text);
    } catch (const CsvError& error) {
        whole = error.what();
    }
    for (const std::size_t blockBytes : blockSizes) {
        const std::string where = "block " + std::to_string(blockBytes) + " of: " + text;
        try {
            const CsvTable table = ReadInBlocks(text, blockBytes);
            EXPECT_EQ(whole, "") << where;
            EXPECT_EQ(table.header, expected.header) << where;
            EXPECT_EQ(table.rows, expected.rows) << where;
            EXPECT_EQ(table.crlf, expected.crlf) << where;
        } catch (const CsvError& error) {
            EXPECT_EQ(error.what(), whole) << where;
        }
    }
}

TEST(CsvBlockReader, BlocksReadAsTheWholeTextReads) {
    const std::vector<std::string> texts = {
        "a,b\n1,2\n3,4\n",
        "a,b\r\n1,2\r\n3,4",
        "a,b\r1,2\r",
        "\r\n\na,b\r\n1,2\n",
        "name,x\r\n\"Smith, J.\",\"say \"\"hi\"\"\"\r\n\"\"\"\",\"\"\r\n",
        "a,b\n\"one\r\ntwo\",\"x\ny\"\n\"\r\",\"\n\r\n\"\n",
        std::string("\xEF\xBB\xBF") + "a,b\n\n1,2\n\n\n",
        "a,b\n5\"x,2\n",
        "a,b\n",
        "a,b",
        "",
        "\n\r\n",
        "a,b\n1\n",
        "a,b\n\"x,1\n2,3\n",
        "a,b\n\"x\"y,1\n",
        "a,b\n\"x\r\ny\",1\n\n1,2,3\n",
        "a,b\r\n1,2\r\n\r\n\"3\r\n\r\n\",4\r\n5,6,7\r\n",
        // Rows longer than the 64 bytes searched at once, quotes and line
        // ends on either side of each boundary.
        "id,note\r\n" + std::string(60, '1') + ",\"a \"\"quoted\"\" note\r\nover two lines\"\r\n" +
            std::string(62, '2') + ",\"" + std::string(70, 'x') + "\"\"\"\r\n3,x\"y\"\r\n",
        "a,b\n" + std::string(63, 'z') + ",\"q\n\"\n" + std::string(127, 'w') + "\"\n,\"\n",
    };
    for (const std::string& text : texts) {
        ExpectBlocksReadAsTheWholeText(text, {1u, 2u, 3u, 5u, 8u, 64u, 4096u});
    }
}

// Long texts of quotes, line ends and delimiters in every arrangement: the
// reader takes 64 bytes at once wherever their quotes are simple, and byte
// by byte elsewhere, and either way cuts where the whole text's records end.
TEST(CsvBlockReader, RandomTextsReadAsTheWholeTextReads) {
    std::mt19937 random(20240611);
    // Well-formed rows of two fields, quoted ones spanning lines among them.
    const std::array<std::string_view, 6> rows = {
        "1,\"x y\"\r\n", "12,3\n", "\"a\r\nb\",2\r\n", "\"\",\"\"\"q\"\"\"\n", "\"x\ny\",\"z\rw\"\r", ",\n"};
    // Anything at all, now and then.
    const std::array<std::string_view, 8> noise = {",", "\"", "\r\n", "\n", "\r", "ab", "\"\"", "x\"y"};
    std::uniform_int_distribution<std::size_t> row(0, rows.size() - 1);
    std::uniform_int_distribution<std::size_t> piece(0, noise.size() - 1);
    std::uniform_int_distribution<int> quiet(0, 15);
    for (int t = 0; t < 300; ++t) {
        std::string text = "a,b\r\n";
        while (text.size() < 400) {
            text += t % 4 == 0 || quiet(random) != 0 ? rows[row(random)] : noise[piece(random)];
        }
        ExpectBlocksReadAsTheWholeText(text, {64u, 100u, 4096u});
    }
}

TEST(CsvBlockReader, ARowPastTheLimitIsAnErrorNamingItsLine) {
    const std::string longCell(MaxRecordBytes, 'x');
    std::istringstream in("a,b\n1,2\n\"3\n\",4\n5," + longCell + "\n6,7\n");
    CsvBlockReader reader(in, 4096);
    CsvBlock block;
    try {
        while (reader.next(block)) {
            // A block may exceed the longest record by less than one read of 4096 bytes, which
            // bounds the memory in use.
            EXPECT_LT(block.text.size(), MaxRecordBytes + 4096);
        }
        FAIL() << "read a row longer than the limit";
    } catch (const CsvError& error) {
        EXPECT_STREQ(error.what(), "line 5: a row longer than 1 MiB");
    }
    // A row just inside the limit is data.
    std::istringstream fits("a\n" + std::string(MaxRecordBytes, 'x'));
    CsvBlockReader fitting(fits, 4096);
    std::size_t bytes = 0;
    while (fitting.next(block)) bytes += block.text.size();
    // The row is exactly at the limit and has no line end. The 2 extra bytes are the header "a"
    // and its newline, so nothing was lost.
    EXPECT_EQ(bytes, MaxRecordBytes + 2);
}

// Endless bytes without a line end (a device, a binary file) stop at the
// limit instead of filling the memory.
TEST(CsvBlockReader, EndlessInputStopsAtTheLimit) {
    // Hands out the same 4096 zero bytes again and again. The 0 it returns is the first of them as
    // a character, not the end of the input.
    class Zeros : public std::streambuf {
        int_type underflow() override {
            setg(m_zeros.data(), m_zeros.data(), m_zeros.data() + m_zeros.size());
            return 0;
        }
        std::array<char, 4096> m_zeros{};
    } zeros;
    std::istream in(&zeros);
    CsvBlockReader reader(in, DefaultBatchBlockBytes);
    CsvBlock block;
    EXPECT_THROW(reader.next(block), CsvError);
}

TEST(CsvBlockReader, AStreamThatFailsPartWayIsAnError) {
    BreakingBuffer buffer("a,b\n1,2\n3,4\n");
    std::istream in(&buffer);
    CsvBlockReader reader(in, 4);
    CsvBlock block;
    try {
        while (reader.next(block)) {
        }
        // Reached if the reader ends normally, which would pass off a truncated input as a
        // complete one.
        FAIL() << "took a broken stream for its end";
    } catch (const CsvError& error) {
        EXPECT_STREQ(error.what(), "line 4: the input could not be read to its end");
    }
}

}  // namespace
}  // namespace varnel
