#include "cli/batch/BatchStream.hpp"

#include <tbb/parallel_pipeline.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "cli/batch/BatchOutput.hpp"
#include "cli/formats/CsvByteBits.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/TextEncoding.hpp"
#include "cli/work/ParallelWork.hpp"
#include "cli/work/ProgressBar.hpp"
#include "study/CsvWriter.hpp"
#include "study/ResultColumns.hpp"

namespace varnel {

namespace {

// What a column is to the quick way: a score field (0 to 2), the group or
// neither.
enum class CellRole : std::int8_t { Other = -1, Group = -2 };
CellRole ScoreRole(std::size_t field) {
    return static_cast<CellRole>(field);
}

// For the room an output block is given at once: the input's rows are
// short, its output rows some 80 bytes longer.
constexpr std::size_t InputBytesPerRow = 16;
constexpr std::size_t OutputBytesPerRow = 96;

// Output written through a pointer: room is made for a whole row at once,
// and its pieces are copied in without a check each.
class OutputBuffer {
public:
    char* room(std::size_t bytes) {
        if (m_capacity - m_size < bytes) grow(m_size + bytes);
        return m_data.get() + m_size;
    }
    // The bytes up to end, in the last room(), are written.
    void wrote(const char* end) { m_size = static_cast<std::size_t>(end - m_data.get()); }
    void append(std::string_view text) {
        char* const at = room(text.size());
        std::memcpy(at, text.data(), text.size());
        m_size += text.size();
    }
    void reserve(std::size_t bytes) {
        if (bytes > m_capacity) grow(bytes);
    }
    void clear() { m_size = 0; }
    std::string_view text() const { return {m_data.get(), m_size}; }

private:
    void grow(std::size_t bytes) {
        const std::size_t capacity = std::max(bytes, 2 * m_capacity);
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size > 0) std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Copies the bytes and returns the end of the copy: up to 32 bytes (a
// prepared cell, a piece of a row) in two fixed moves that may overlap.
[[gnu::always_inline]] inline char* CopyCells(char* to, std::string_view cells) {
    const std::size_t n = cells.size();
    const char* const from = cells.data();
    if (n >= 16 && n <= 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8 && n < 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0 && n < 4) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    } else if (n > 32) {
        std::memcpy(to, from, n);
    }
    return to + n;
}

// The checks' outcome of each score cell text met so far that the quick
// way cannot read ("1x", "22", "4.5"): a study repeats a few such entries
// many times, and their messages are the same every time. Used by one
// thread at a time.
class CheckedCellMemo {
public:
    struct Entry {
        CheckedScoreCell checked;
        std::string errorCell;  // the message as a CSV cell, quoted where it must be
    };

    const Entry& find(const BatchRowScorer& scorer, std::size_t field, std::string_view cell,
                      char delimiter) {
        m_key.assign(1, static_cast<char>('0' + field));
        m_key += cell;
        if (const auto found = m_entries.find(m_key); found != m_entries.end()) return found->second;
        // A file of ever new entries would fill the memory: past this many,
        // each one is checked again.
        constexpr std::size_t MostEntries = 4096;
        Entry& entry = m_entries.size() < MostEntries ? m_entries[m_key] : m_scratch[field];
        entry.checked = scorer.checkScoreCell(field, cell);
        entry.errorCell.clear();
        AppendCsvField(entry.errorCell, entry.checked.message, delimiter);
        return entry;
    }

    // Rare: the messages of more than one failed field, joined and quoted
    // as one cell (kept until the next call).
    std::string_view joinedErrorCell(const std::array<const std::string*, 3>& messages, char delimiter) {
        std::string joined;
        for (const std::string* message : messages) {
            if (message == nullptr) continue;
            if (!joined.empty()) joined += "; ";
            joined += *message;
        }
        m_joinedCell.clear();
        AppendCsvField(m_joinedCell, joined, delimiter);
        return m_joinedCell;
    }

private:
    std::unordered_map<std::string, Entry> m_entries;
    std::string m_joinedCell;
    std::array<Entry, 3> m_scratch;  // by field, so that one row's entries stay apart
    std::string m_key;
};

// One block on its way through the pipeline, used again for a later one
// (its buffers keep their room).
struct BlockWork {
    CsvBlock input;
    std::size_t inputBytes = 0;
    OutputBuffer output;
    std::string error;  // the block cannot be read: nothing of it is written
    BatchTally tally;
    CheckedCellMemo checkedCells;  // kept from block to block
    PlainRow plainRow;             // the row the quick way scores, set anew for each
    std::vector<std::uint64_t> cellEndMasks;
};
using BlockToken = std::shared_ptr<BlockWork>;

class BatchPipeline {
public:
    BatchPipeline(CsvBlockReader& reader, BatchHead head, const BatchColumns& columns,
                  const BatchRequest& request, const std::function<void(std::string_view)>& write)
        : m_reader(reader),
          m_firstBlock(std::move(head.rest)),
          m_width(head.header.size()),
          m_lineEnd(head.crlf ? "\r\n" : "\n"),
          m_delimiter(reader.delimiter()),
          m_slots(ScaleSlots(*request.scale)),
          m_scorer(columns, request, reader.delimiter()),
          m_groupColumn(columns.group),
          m_write(write),
          m_roles(m_width, CellRole::Other),
          m_unscored(ResultSuffixes.size(), m_delimiter) {
        AppendBatchHeader(m_header, head.header, request, m_lineEnd, m_delimiter);
        m_rowEnd = m_delimiter + m_lineEnd;
        for (std::size_t i = 0; i < columns.score.size(); ++i) {
            if (columns.score[i] < 0) continue;
            m_roles[static_cast<std::size_t>(columns.score[i])] = ScoreRole(i);
            m_scoreRead[i] = true;
        }
        if (m_groupColumn >= 0) m_roles[static_cast<std::size_t>(columns.group)] = CellRole::Group;
    }

    BatchTally run(const BatchStreamOptions& options) {
        m_textEncoding = options.textEncoding;
        const unsigned threads = StartableThreads(WorkerThreads(options.work.threads));
        if (options.work.progress != nullptr && options.inputBytes > 0) {
            m_bar.emplace(*options.work.progress, "Scoring rows", options.inputBytes);
        }
        WithThreads(threads, [&] {
            tbb::parallel_pipeline(
                2 * threads + 2,
                tbb::make_filter<void, BlockToken>(
                    tbb::filter_mode::serial_in_order,
                    [this](tbb::flow_control& control) { return read(control); }) &
                    tbb::make_filter<BlockToken, BlockToken>(
                        tbb::filter_mode::parallel, [this](BlockToken work) { return score(work); }) &
                    tbb::make_filter<BlockToken, void>(tbb::filter_mode::serial_in_order,
                                                       [this](BlockToken work) {
                                                           deliver(*work);
                                                           giveBack(std::move(work));
                                                       }));
        });
        m_bar.reset();
        if (m_writeFailure) {
            std::rethrow_exception(m_writeFailure);
        }
        if (!m_error.empty()) {
            throw CsvError(m_error);
        }
        writeHeaderOnce();
        return m_tally;
    }

private:
    BlockToken read(tbb::flow_control& control) {
        if (m_stopped.load()) {
            control.stop();
            return nullptr;
        }
        BlockToken work = spareWork();
        if (m_firstBlock) {
            work->input = std::move(*m_firstBlock);
            m_firstBlock.reset();
            if (!work->input.text.empty()) {
                return work;
            }
        }
        try {
            if (!m_reader.next(work->input)) {
                control.stop();
                return nullptr;
            }
        } catch (const CsvError& error) {
            // Delivered in order, so that an earlier block's error wins.
            work->error = error.what();
            m_stopped.store(true);
        }
        return work;
    }

    BlockToken spareWork() {
        {
            const std::lock_guard<std::mutex> lock(m_spareMutex);
            if (!m_spare.empty()) {
                BlockToken work = std::move(m_spare.back());
                m_spare.pop_back();
                return work;
            }
        }
        return std::make_shared<BlockWork>();
    }

    void giveBack(BlockToken work) {
        work->input.text.clear();
        work->inputBytes = 0;
        work->output.clear();
        work->error.clear();
        work->tally = {};
        const std::lock_guard<std::mutex> lock(m_spareMutex);
        m_spare.push_back(std::move(work));
    }

    // Runs on several threads at once. A CsvError is kept in the block instead of thrown, because
    // a later block may fail before an earlier one has been scored.
    BlockToken score(BlockToken work) {
        if (!work->error.empty()) {
            return work;
        }
        try {
            scoreBlock(*work);
        } catch (const CsvError& error) {
            work->error = error.what();
        }
        return work;
    }

    // Most rows go the quick way (appendPlainRow); any other row, from its
    // start, is parsed and scored field by field, with every check.
    void scoreBlock(BlockWork& work) {
        const std::string_view text = work.input.text;
        std::vector<std::string> fields;
        WorksheetEntries entries = m_scorer.newEntries();
        BatchRow row;
        std::optional<TextDecoder> decode;
        std::string slowRow;  // a row the full checks score, before it joins the output
        const CellEndFinder cellEnds(text, m_delimiter, work.cellEndMasks);
        std::size_t position = 0;
        std::size_t line = work.input.firstLine;
        // A row's result cells take some 80 bytes.
        work.output.reserve(text.size() + OutputBytesPerRow * (text.size() / InputBytesPerRow + 1));
        while (position < text.size()) {
            if (text[position] == '\n') {  // an empty line
                ++position;
                ++line;
                continue;
            }
            const std::size_t after = text[position] == '\r' ? std::string_view::npos
                                                             : appendPlainRow(text, position, cellEnds, work);
            if (after != std::string_view::npos) {
                position = after;
                ++line;
                continue;
            }
            CsvRecordParser parser(text.substr(position), line, m_delimiter);
            std::size_t recordLine = 0;
            if (!parser.next(fields, recordLine)) break;
            if (fields.size() != m_width) {
                throw CsvError(FieldCountError(recordLine, fields.size(), m_width));
            }
            // A group cell other than ASCII is matched as a norms build
            // decoded it, and written as it was.
            std::string* group =
                m_groupColumn >= 0 ? &fields[static_cast<std::size_t>(m_groupColumn)] : nullptr;
            std::optional<std::string> decoded;
            if (group != nullptr && !IsAscii(*group)) {
                if (!decode) decode.emplace(m_textEncoding);
                decoded = (*decode)(*group);
            }
            if (decoded) std::swap(*group, *decoded);
            m_scorer.score(fields, entries, row);
            if (decoded) std::swap(*group, *decoded);
            work.tally.add(row);
            slowRow.clear();
            AppendBatchRow(slowRow, fields, row, m_slots, m_lineEnd, m_delimiter);
            work.output.append(slowRow);
            position += parser.position();
            line = parser.line();
        }
        work.inputBytes = work.input.text.size();
        work.input.text.clear();
    }

    // A row that the writer gives back as it is (every quoted field quoted
    // for nothing), whose score cells are whole numbers in range or
    // blanks: its bytes, its quotes dropped, then the prepared cells.
    // Returns the position after its line end; npos (with nothing
    // appended) for any other row.
    std::size_t appendPlainRow(std::string_view text, std::size_t begin, const CellEndFinder& cellEnds,
                               BlockWork& work) {
        constexpr std::size_t Refused = std::string_view::npos;
        OutputBuffer& out = work.output;
        std::array<std::int32_t, 3> scores{BlankScore, BlankScore, BlankScore};
        std::array<std::string_view, 3> scoreCells;
        std::array<bool, 3> plain{};  // a whole number or a blank, read into scores
        bool allPlain = true;
        std::string_view groupCell;
        const char* const data = text.data();
        const char* at = data + begin;
        const char* const textEnd = data + text.size();
        // The quotes to drop, as long as there are few.
        constexpr std::size_t KeptQuotes = 16;
        std::array<const char*, KeptQuotes> quotes;  // the first quoteCount are set
        std::size_t quoteCount = 0;
        // Read once: the stores below might otherwise be taken to change them.
        const CellRole* const roles = m_roles.data();
        const std::size_t width = m_width;
        const char delimiter = m_delimiter;
        const bool crLf = m_lineEnd.size() == 2;
        for (std::size_t field = 0;; ++field) {
            if (field == width || at == textEnd) return Refused;
            std::string_view cell;
            if (*at == '"') {
                const char* const cellBegin = at + 1;
                at = cellEnds.next(cellBegin);
                if (at == textEnd || *at != '"') return Refused;  // not closed, or holding what needs quotes
                if (quoteCount + 2 <= KeptQuotes) {
                    quotes[quoteCount] = cellBegin - 1;
                    quotes[quoteCount + 1] = at;
                }
                quoteCount += 2;
                cell = {cellBegin, static_cast<std::size_t>(at - cellBegin)};
                ++at;
            } else {
                const char* const cellBegin = at;
                at = cellEnds.next(at);
                cell = {cellBegin, static_cast<std::size_t>(at - cellBegin)};
            }
            const CellRole role = roles[field];
            if (role == CellRole::Group) {
                if (!IsAscii(cell)) return Refused;  // matched as decoded, the slow way
                groupCell = cell;
            } else if (role != CellRole::Other) {
                const auto scoreField = static_cast<std::size_t>(role);
                scoreCells[scoreField] = cell;
                plain[scoreField] = ReadPlainScore(cell, scores[scoreField]);
                allPlain = allPlain && plain[scoreField];
            }
            // The last row without a line end takes the full way.
            if (at == textEnd) return Refused;
            const char c = *at;
            if (c == delimiter) {
                ++at;
                continue;
            }
            const bool lineEnd = !crLf ? c == '\n' : c == '\r' && at + 1 < textEnd && at[1] == '\n';
            if (!lineEnd || field + 1 != width) return Refused;  // a quote inside a field, another line end
            break;
        }
        const std::optional<std::size_t> group =
            m_groupColumn >= 0 ? m_scorer.plainGroup(groupCell) : m_scorer.plainGroup();
        if (!group) return Refused;
        PlainRow& row = work.plainRow;
        std::string_view errorCell;
        if (!allPlain || !m_scorer.scorePlain(*group, scores, row)) {
            if (!scoreChecked(*group, {scores, plain, scoreCells}, work.checkedCells, row, errorCell)) {
                return Refused;
            }
        }
        const char* const rowBegin = data + begin;
        std::array<std::string_view, SlotCount> slotCells;
        std::size_t bytes = static_cast<std::size_t>(at - rowBegin) + m_rowEnd.size() + errorCell.size();
        for (std::size_t s = 0; s < m_slots.size(); ++s) {
            const ScoreCells* const cells = row.cells[m_slots[s]];
            slotCells[s] =
                cells == nullptr ? std::string_view(m_unscored) : std::string_view(cells->csvCells);
            bytes += slotCells[s].size();
        }
        char* o = out.room(bytes);
        if (quoteCount == 0) {
            o = CopyCells(o, {rowBegin, static_cast<std::size_t>(at - rowBegin)});
        } else if (quoteCount <= KeptQuotes) {
            const char* from = rowBegin;
            for (std::size_t q = 0; q < quoteCount; ++q) {
                o = CopyCells(o, {from, static_cast<std::size_t>(quotes[q] - from)});
                from = quotes[q] + 1;
            }
            o = CopyCells(o, {from, static_cast<std::size_t>(at - from)});
        } else {
            o = std::remove_copy(rowBegin, at, o, '"');
        }
        for (std::size_t s = 0; s < m_slots.size(); ++s) {
            o = CopyCells(o, slotCells[s]);
        }
        if (errorCell.empty()) {
            o = CopyCells(o, m_rowEnd);
        } else {
            *o++ = m_delimiter;
            o = CopyCells(o, errorCell);
            o = CopyCells(o, m_lineEnd);
        }
        out.wrote(o);
        work.tally.addPlain(row);
        return static_cast<std::size_t>(at - data) + m_lineEnd.size();
    }

    // A row the quick reading refused for some score cell (not a whole
    // number, or one out of range): each cell's outcome of the checks,
    // remembered by its text, and the row's error cell.
    struct ScoreCellsRead {
        const std::array<std::int32_t, 3>& scores;
        const std::array<bool, 3>& plain;
        const std::array<std::string_view, 3>& cells;
    };
    bool scoreChecked(std::size_t group, const ScoreCellsRead& read, CheckedCellMemo& memo, PlainRow& row,
                      std::string_view& errorCell) {
        std::array<CheckedScoreCell, 3> plain;
        std::array<const CheckedScoreCell*, 3> fields{};
        std::array<const std::string*, 3> errorCells{};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (!m_scoreRead[i]) continue;
            const std::int32_t score = read.scores[i];
            if (read.plain[i] && (score == BlankScore || m_scorer.inRange(i, score))) {
                // Blank, or a whole number that passes its check.
                if (score != BlankScore) {
                    plain[i].outcome = CheckedScoreCell::Outcome::Scored;
                    plain[i].rawScore = score;
                }
                fields[i] = &plain[i];
                continue;
            }
            const CheckedCellMemo::Entry& entry = memo.find(m_scorer, i, read.cells[i], m_delimiter);
            fields[i] = &entry.checked;
            errorCells[i] = &entry.errorCell;
        }
        if (!m_scorer.scoreChecked(group, fields, row)) return false;
        std::size_t failed = 0;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (row.messages[i] == nullptr) continue;
            if (failed++ == 0) errorCell = *errorCells[i];
        }
        if (failed > 1) errorCell = memo.joinedErrorCell(row.messages, m_delimiter);
        return true;
    }

    void deliver(const BlockWork& work) {
        if (!m_error.empty() || m_writeFailure) {
            return;
        }
        if (!work.error.empty()) {
            m_error = work.error;
            m_stopped.store(true);
            return;
        }
        // A failed write stops the reading and lets the blocks under way
        // drain: thrown out of the pipeline, it would strand them.
        try {
            writeHeaderOnce();
            m_write(work.output.text());
        } catch (...) {
            m_writeFailure = std::current_exception();
            m_stopped.store(true);
            return;
        }
        m_tally += work.tally;
        m_delivered += work.inputBytes;
        if (m_bar) {
            m_bar->update(m_delivered);
        }
    }

    // Written with the first block, so that a file whose first rows cannot
    // be read gives no output at all.
    void writeHeaderOnce() {
        if (!m_headerWritten) {
            m_write(m_header);
            m_headerWritten = true;
        }
    }

    CsvBlockReader& m_reader;
    std::optional<CsvBlock> m_firstBlock;
    std::size_t m_width;
    std::string m_lineEnd;
    char m_delimiter;
    std::vector<std::size_t> m_slots;
    BatchRowScorer m_scorer;
    int m_groupColumn;
    std::optional<std::string> m_textEncoding;
    const std::function<void(std::string_view)>& m_write;
    std::string m_header;
    bool m_headerWritten = false;
    std::atomic<bool> m_stopped{false};
    std::string m_error;
    std::exception_ptr m_writeFailure;  // the first failed write, rethrown once the pipeline has drained
    BatchTally m_tally;
    std::size_t m_delivered = 0;
    std::optional<ProgressBar> m_bar;
    std::vector<CellRole> m_roles;      // by column
    std::array<bool, 3> m_scoreRead{};  // by score field: the file has its column
    std::string m_unscored;             // the cells of a slot not scored
    std::string m_rowEnd;               // the delimiter before the empty error cell, and the line end
    std::mutex m_spareMutex;
    std::vector<BlockToken> m_spare;  // blocks written, to be used again
};

}  // namespace

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

BatchHead ReadBatchHeader(CsvBlockReader& reader) {
    BatchHead head;
    while (reader.next(head.rest)) {
        CsvRecordParser parser(head.rest.text, head.rest.firstLine, reader.delimiter());
        std::size_t line = 0;
        if (parser.next(head.header, line)) {
            // What the parser has consumed is cut off and the line number moved on, so errors in
            // later records still name lines of the whole file.
            head.rest.text.erase(0, parser.position());
            head.rest.firstLine = parser.line();
            head.crlf = reader.firstLineEndWasCrLf();
            return head;
        }
    }
    throw CsvError("no header row: the file holds no data");
}

// Works on a copy of the leftover block, so head stays usable, but the reader is used up. The
// leftover is checked before the first read, hence the do loop.
void CheckRestOfCsv(CsvBlockReader& reader, const BatchHead& head) {
    CsvBlock block = head.rest;
    std::vector<std::string> fields;
    do {
        CsvRecordParser parser(block.text, block.firstLine, reader.delimiter());
        std::size_t line = 0;
        while (parser.next(fields, line)) {
            if (fields.size() != head.header.size()) {
                throw CsvError(FieldCountError(line, fields.size(), head.header.size()));
            }
        }
    } while (reader.next(block));
}

BatchTally ScoreBatchStream(CsvBlockReader& reader, BatchHead head, const BatchColumns& columns,
                            const BatchRequest& request, const BatchStreamOptions& options,
                            const std::function<void(std::string_view)>& write) {
    BatchPipeline pipeline(reader, std::move(head), columns, request, write);
    return pipeline.run(options);
}

}  // namespace varnel
