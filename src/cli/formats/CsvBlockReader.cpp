#include "cli/formats/CsvBlockReader.hpp"

#include "cli/formats/CsvReader.hpp"

namespace varnel {

namespace {

std::string TooLongMessage(std::size_t line) {
    return "line " + std::to_string(line) + ": a row longer than 1 MiB";
}

}  // namespace

CsvBlockReader::CsvBlockReader(std::istream& in, std::size_t blockBytes)
    : m_in(in), m_blockBytes(blockBytes) {}

bool CsvBlockReader::next(CsvBlock& block) {
    if (!m_started) {
        readStart();
    }
    while (m_cut == 0 && !m_ended) {
        readMore();
        scan();
        checkRecordLength();
    }
    if (m_readFailed) {
        // The lines before the failure were read, the one it hit was not.
        throw CsvError("line " + std::to_string(m_line) + ": the input could not be read to its end");
    }
    if (m_ended && m_cut == 0) {
        // The stream ended: whatever is left is its last record.
        m_pendingCr = false;
        m_cut = m_buffer.size();
        m_cutLine = m_line;
        if (m_cut == 0) {
            return false;
        }
    }
    block.text.assign(m_buffer, 0, m_cut);
    block.firstLine = m_bufferLine;
    m_buffer.erase(0, m_cut);
    m_scanned -= m_cut;
    m_consumed += m_cut;
    m_bufferLine = m_cutLine;
    m_cut = 0;
    return true;
}

void CsvBlockReader::readMore() {
    const std::size_t old = m_buffer.size();
    m_buffer.resize(old + m_blockBytes);
    m_in.read(m_buffer.data() + old, static_cast<std::streamsize>(m_blockBytes));
    const auto got = static_cast<std::size_t>(m_in.gcount());
    m_buffer.resize(old + got);
    m_readFailed = m_in.bad();
    if (got < m_blockBytes) {
        m_ended = true;
    }
}

// The first bytes, far enough to drop a byte order mark before any scan.
void CsvBlockReader::readStart() {
    m_started = true;
    while (m_buffer.size() < 3 && !m_ended) {
        readMore();
    }
    m_buffer = std::string(WithoutByteOrderMark(m_buffer));
    scan();
    checkRecordLength();
}

// The record still open at the end of the scanned bytes.
void CsvBlockReader::checkRecordLength() const {
    if (m_scanned - m_cut > MaxRecordBytes) {
        throw CsvError(TooLongMessage(m_cutLine));
    }
}

void CsvBlockReader::lineEnded(std::size_t after, bool outsideQuotes, bool crlf) {
    ++m_line;
    if (!outsideQuotes) {
        return;
    }
    const std::size_t lineEndBytes = crlf ? 2 : 1;
    if (after - lineEndBytes - m_cut > MaxRecordBytes) {
        throw CsvError(TooLongMessage(m_cutLine));
    }
    if (!m_sawLineEnd) {
        m_sawLineEnd = true;
        m_firstLineEndCrLf = crlf;
    }
    m_cut = after;
    m_cutLine = m_line;
    m_state = State::FieldStart;
}

// Follows the parser's quoting just far enough to tell a line end that ends a
// record from one inside a quoted field; the parser finds every error.
void CsvBlockReader::scan() {
    const std::size_t size = m_buffer.size();
    std::size_t i = m_scanned;
    if (m_pendingCr && i < size) {
        const bool lf = m_buffer[i] == '\n';
        m_pendingCr = false;
        i += lf ? 1 : 0;
        lineEnded(i, m_state != State::Quoted, lf);
    }
    for (; i < size; ++i) {
        const char c = m_buffer[i];
        if (c == '\r' || c == '\n') {
            if (m_state == State::QuoteInQuoted) {
                m_state = State::Unquoted;
            }
            if (c == '\r' && i + 1 == size && !m_ended) {
                m_pendingCr = true;  // decided by the next byte
                ++i;
                break;
            }
            const bool crlf = c == '\r' && i + 1 < size && m_buffer[i + 1] == '\n';
            i += crlf ? 1 : 0;
            lineEnded(i + 1, m_state != State::Quoted, crlf);
            continue;
        }
        switch (m_state) {
            case State::FieldStart:
                m_state = c == '"' ? State::Quoted : c == ',' ? State::FieldStart : State::Unquoted;
                break;
            case State::Unquoted:
                m_state = c == ',' ? State::FieldStart : State::Unquoted;
                break;
            case State::Quoted:
                m_state = c == '"' ? State::QuoteInQuoted : State::Quoted;
                break;
            case State::QuoteInQuoted:
                m_state = c == '"' ? State::Quoted : c == ',' ? State::FieldStart : State::Unquoted;
                break;
        }
    }
    m_scanned = i;
}

}  // namespace varnel
