#include "cli/formats/CsvBlockReader.hpp"

#include "cli/formats/CsvByteBits.hpp"
#include "cli/formats/CsvReader.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace varnel {

namespace {

std::string TooLongMessage(std::size_t line) {
    return "line " + std::to_string(line) + ": a row longer than 1 MiB";
}

// Spreadsheet programs save "Unicode text" as UTF-16, with or without a byte
// order mark; either way every other byte of a header row is zero.
bool LooksLikeUtf16(std::string_view start) {
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return true;
    if (start.size() < 4) return false;
    const auto zero = [&](std::size_t i) { return start[i] == '\0'; };
    return (!zero(0) && zero(1) && !zero(2) && zero(3)) || (zero(0) && !zero(1) && zero(2) && !zero(3));
}

constexpr const char* Utf16Message =
    "the file is UTF-16 text, which varnel-score does not read: save it as UTF-8 CSV "
    "(\"CSV UTF-8\" in a spreadsheet's Save As)";

}  // namespace

CsvBlockReader::CsvBlockReader(std::istream& in, std::size_t blockBytes, std::optional<char> delimiter)
    : m_in(in),
      m_callerExceptions(in.exceptions()),
      m_blockBytes(blockBytes),
      m_delimiter(delimiter.value_or(',')),
      m_delimiterGiven(delimiter.has_value()) {
    // A failing read then throws its own error, with the system's reason,
    // instead of only setting badbit.
    if (!in.bad()) {
        in.exceptions(m_callerExceptions | std::ios::badbit);
    }
}

CsvBlockReader::~CsvBlockReader() {
    m_in.clear(m_in.rdstate() & ~std::ios::badbit);
    m_in.exceptions(m_callerExceptions);
    if (m_readFailed) m_in.setstate(std::ios::badbit);
}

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
        throw CsvError("line " + std::to_string(m_line) + ": the input could not be read to its end" +
                       (m_readFailure.empty() ? "" : " (" + m_readFailure + ")"));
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
    // The block takes the buffer; the record it cut goes on in the room
    // the block had.
    block.text.swap(m_buffer);
    m_buffer.assign(block.text, m_cut);
    block.text.resize(m_cut);
    block.firstLine = m_bufferLine;
    m_scanned -= m_cut;
    m_consumed += m_cut;
    m_bufferLine = m_cutLine;
    m_cut = 0;
    return true;
}

void CsvBlockReader::readMore() {
    const std::size_t old = m_buffer.size();
    m_buffer.resize(old + m_blockBytes);
    try {
        m_in.read(m_buffer.data() + old, static_cast<std::streamsize>(m_blockBytes));
    } catch (const std::system_error& failure) {
        const std::error_category& category = failure.code().category();
        if (category == std::system_category() || category == std::generic_category()) {
            m_readFailure = failure.code().message();
        }
    } catch (const std::exception&) {
        // badbit is set: the failure is reported below
    }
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
    while (m_buffer.size() < 4 && !m_ended) {
        readMore();
    }
    if (LooksLikeUtf16(m_buffer)) {
        throw CsvError(Utf16Message);
    }
    m_buffer = std::string(WithoutByteOrderMark(m_buffer));
    if (!m_delimiterGiven) {
        readFirstLine();
        m_delimiter = delimiterOfHeader();
    }
    scan();
    checkRecordLength();
}

// Enough of the stream to hold the header row, as far as a row may reach.
void CsvBlockReader::readFirstLine() {
    while (m_buffer.find_first_of("\r\n") == std::string::npos && !m_ended &&
           m_buffer.size() <= MaxRecordBytes) {
        readMore();
    }
}

// A comma where the header row has one outside quotes; else the more
// frequent of semicolon and tab; else a comma (a file of one column).
char CsvBlockReader::delimiterOfHeader() const {
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    std::size_t tabs = 0;
    bool quoted = false;
    for (const char c : m_buffer) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\r' || c == '\n')) {
            break;
        } else if (!quoted) {
            commas += c == ',' ? 1 : 0;
            semicolons += c == ';' ? 1 : 0;
            tabs += c == '\t' ? 1 : 0;
        }
    }
    if (commas > 0 || (semicolons == 0 && tabs == 0)) return ',';
    return semicolons >= tabs ? ';' : '\t';
}

// The record still open at the end of the scanned bytes.
void CsvBlockReader::checkRecordLength() const {
    if (m_scanned - m_cut > MaxRecordBytes) {
        throw CsvError(TooLongMessage(m_cutLine));
    }
}

inline void CsvBlockReader::lineEnded(std::size_t after, bool outsideQuotes, bool crlf) {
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
    m_state = State::Outside;
}

// Follows the parser's quoting just far enough to tell a line end that ends a
// record from one inside a quoted field; the parser finds every error. A
// quote opens a quoted field at the start of a record or after a delimiter
// only; elsewhere it is text.
void CsvBlockReader::scan() {
    // Most bytes of a CSV file are no quote, CR or LF.
    const ByteMatcher quotesAndLineEnds('"', '\r', '\n', '\n');
    const std::size_t size = m_buffer.size();
    const char* const data = m_buffer.data();
    std::size_t i = m_scanned;
    if (m_pendingCr && i < size) {
        const bool lf = data[i] == '\n';
        m_pendingCr = false;
        i += lf ? 1 : 0;
        lineEnded(i, m_state != State::Quoted, lf);
    }
    while (i < size) {
        if (m_state == State::QuoteInQuoted) {
            // Two quotes are one quote of the text; one closes the field.
            m_state = data[i] == '"' ? State::Quoted : State::Outside;
            i += m_state == State::Quoted ? 1 : 0;
            continue;
        }
        const std::size_t base = i;
        const std::size_t count = std::min<std::size_t>(64, size - base);
        for (std::uint64_t bits = quotesAndLineEnds.bits(data + base, count); bits != 0; bits &= bits - 1) {
            const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(bits));
            if (at < i) continue;  // the LF of a CR LF, the second of two quotes
            const char c = data[at];
            i = at + 1;
            if (c == '"') {
                if (m_state != State::Quoted) {
                    if (at == m_cut || data[at - 1] == m_delimiter) m_state = State::Quoted;
                } else if (i == size) {
                    m_state = State::QuoteInQuoted;  // decided by the next byte
                } else if (data[i] == '"') {
                    ++i;
                } else {
                    m_state = State::Outside;
                }
                continue;
            }
            if (c == '\r' && i == size && !m_ended) {
                m_pendingCr = true;  // decided by the next byte
                m_scanned = i;
                return;
            }
            const bool crlf = c == '\r' && i < size && data[i] == '\n';
            i += crlf ? 1 : 0;
            lineEnded(i, m_state != State::Quoted, crlf);
        }
        i = std::max(i, base + count);
    }
    m_scanned = i;
}

}  // namespace varnel
