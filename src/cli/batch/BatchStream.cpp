#include "cli/batch/BatchStream.hpp"

#include <tbb/parallel_pipeline.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "cli/batch/BatchOutput.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/TextEncoding.hpp"
#include "cli/work/ParallelWork.hpp"
#include "cli/work/ProgressBar.hpp"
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

// One block on its way through the pipeline.
struct BlockWork {
    CsvBlock input;
    std::size_t inputBytes = 0;
    std::string output;
    std::string error;  // the block cannot be read: nothing of it is written
    BatchTally tally;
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
        for (const char c : {m_delimiter, '"', '\r', '\n'}) m_cellEnd[static_cast<unsigned char>(c)] = true;
        for (std::size_t i = 0; i < columns.score.size(); ++i) {
            if (columns.score[i] >= 0) m_roles[static_cast<std::size_t>(columns.score[i])] = ScoreRole(i);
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
                                                       [this](BlockToken work) { deliver(*work); }));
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
        auto work = std::make_shared<BlockWork>();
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
            const std::size_t after = text[position] == '\r'
                                          ? std::string_view::npos
                                          : appendPlainRow(text, position, work.output, work.tally);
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
            AppendBatchRow(work.output, fields, row, m_slots, m_lineEnd, m_delimiter);
            position += parser.position();
            line = parser.line();
        }
        work.inputBytes = work.input.text.size();
        work.input = {};
    }

    // A row that the writer gives back as it is (every quoted field quoted
    // for nothing), whose score cells are whole numbers in range or
    // blanks: its bytes, its quotes dropped, then the prepared cells.
    // Returns the position after its line end; npos (with nothing
    // appended) for any other row.
    std::size_t appendPlainRow(std::string_view text, std::size_t begin, std::string& out,
                               BatchTally& tally) {
        const std::size_t mark = out.size();
        std::array<std::int32_t, 3> scores{BlankScore, BlankScore, BlankScore};
        std::string_view groupCell;
        const char* const data = text.data();
        const std::size_t size = text.size();
        std::size_t copied = begin;  // text[copied, field start) is still to be appended
        std::size_t position = begin;
        std::size_t field = 0;
        const auto refuse = [&] {
            out.resize(mark);
            return std::string_view::npos;
        };
        for (;; ++field) {
            if (field == m_width) return refuse();
            std::string_view cell;
            if (position < size && data[position] == '"') {
                const std::size_t close = text.find('"', position + 1);
                if (close == std::string_view::npos) return refuse();
                cell = text.substr(position + 1, close - position - 1);
                for (const char c : cell) {
                    if (m_cellEnd[static_cast<unsigned char>(c)]) return refuse();
                }
                out.append(data + copied, position - copied);
                out.append(cell);
                position = close + 1;
                copied = position;
            } else {
                std::size_t end = position;
                while (end < size && !isCellEnd(data[end])) ++end;
                cell = text.substr(position, end - position);
                position = end;
            }
            const CellRole role = m_roles[field];
            if (role == CellRole::Group) {
                if (!IsAscii(cell)) return refuse();  // matched as decoded, the slow way
                groupCell = cell;
            } else if (role != CellRole::Other &&
                       !ReadPlainScore(cell, scores[static_cast<std::size_t>(role)])) {
                return refuse();
            }
            if (position == size) break;
            const char c = data[position];
            if (c == m_delimiter) {
                ++position;
                continue;
            }
            if (c == '\n' && m_lineEnd.size() == 1) break;
            if (c == '\r' && m_lineEnd.size() == 2 && position + 1 < size && data[position + 1] == '\n')
                break;
            return refuse();  // a quote inside a field, a line end other than the header's
        }
        if (field + 1 != m_width) return refuse();
        const std::optional<std::size_t> group =
            m_groupColumn >= 0 ? m_scorer.plainGroup(groupCell) : m_scorer.plainGroup();
        PlainRow row;
        if (!group || !m_scorer.scorePlain(*group, scores, row)) return refuse();
        out.append(data + copied, position - copied);
        for (const std::size_t k : m_slots) {
            if (row.cells[k] == nullptr) {
                out += m_unscored;
                continue;
            }
            out += row.cells[k]->csvCells;
        }
        out += m_rowEnd;
        tally.addPlain(row);
        return position == size ? size : position + m_lineEnd.size();
    }

    bool isCellEnd(char c) const { return m_cellEnd[static_cast<unsigned char>(c)]; }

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
            m_write(work.output);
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
    std::string m_unscored;             // the cells of a slot not scored
    std::string m_rowEnd;               // the delimiter before the empty error cell, and the line end
    std::array<bool, 256> m_cellEnd{};  // the delimiter, a quote, CR and LF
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
            head.rest.text.erase(0, parser.position());
            head.rest.firstLine = parser.line();
            head.crlf = reader.firstLineEndWasCrLf();
            return head;
        }
    }
    throw CsvError("no header row: the file holds no data");
}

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
