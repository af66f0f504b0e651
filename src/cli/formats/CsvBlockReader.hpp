// Cuts a CSV stream into blocks of whole records, so that the blocks can be
// parsed and scored apart while memory stays flat however long the stream is.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace varnel {

// Past this, a record is no row of a study but a stray binary file or an
// endless stream: the read stops with an error instead of growing.
constexpr std::size_t MaxRecordBytes = std::size_t{1} << 20;

struct CsvBlock {
    std::string text;           // whole records; empty lines among them
    std::size_t firstLine = 1;  // the line the text starts on
};

class CsvBlockReader {
public:
    // Reads blockBytes at a time; a block holds at least one record unless
    // it ends the stream. Without a delimiter, the header row tells: a comma
    // where it has one, else a semicolon or a tab.
    CsvBlockReader(std::istream& in, std::size_t blockBytes, std::optional<char> delimiter = std::nullopt);
    ~CsvBlockReader();
    CsvBlockReader(const CsvBlockReader&) = delete;
    CsvBlockReader& operator=(const CsvBlockReader&) = delete;

    // The next block; false at the end of the stream. Throws CsvError
    // ("line N: ...") for a record longer than MaxRecordBytes, for a stream
    // that fails before its end and for UTF-16 text. A UTF-8 byte order mark
    // is dropped.
    bool next(CsvBlock& block);

    // The delimiter, known once next() has been called.
    char delimiter() const { return m_delimiter; }

    // Whether the first line ended in CR LF (known once a line has ended).
    bool firstLineEndWasCrLf() const { return m_firstLineEndCrLf; }
    // Bytes handed out so far.
    std::size_t consumed() const { return m_consumed; }

private:
    // Outside a quoted field, inside one, or just after a quote inside one.
    enum class State { Outside, Quoted, QuoteInQuoted };

    void readMore();
    void readStart();
    void readFirstLine();
    char delimiterOfHeader() const;
    void scan();
    void checkRecordLength() const;
    void lineEnded(std::size_t after, bool outsideQuotes, bool crlf);

    std::istream& m_in;
    std::ios::iostate m_callerExceptions;
    std::size_t m_blockBytes;
    char m_delimiter = ',';
    bool m_delimiterGiven = false;
    std::string m_readFailure;     // the system's reason, where it gave one
    std::string m_buffer;          // bytes not yet handed out
    std::size_t m_scanned = 0;     // of m_buffer
    std::size_t m_cut = 0;         // end of the last whole record in m_buffer
    std::size_t m_bufferLine = 1;  // the line m_buffer starts on
    std::size_t m_line = 1;        // the line at m_scanned
    std::size_t m_cutLine = 1;     // the line at m_cut
    State m_state = State::Outside;
    bool m_pendingCr = false;  // a CR ended the scanned bytes: an LF may follow
    bool m_ended = false;
    bool m_readFailed = false;
    bool m_started = false;
    bool m_sawLineEnd = false;
    bool m_firstLineEndCrLf = false;
    std::size_t m_consumed = 0;
};

}  // namespace varnel
