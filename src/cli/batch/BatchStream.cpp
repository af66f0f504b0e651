#include "cli/batch/BatchStream.hpp"

#include <tbb/parallel_pipeline.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>

#include "cli/batch/BatchOutput.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/TextEncoding.hpp"
#include "cli/work/ParallelWork.hpp"
#include "cli/work/ProgressBar.hpp"

namespace varnel {

namespace {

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
          m_scorer(columns, request),
          m_groupColumn(columns.group),
          m_write(write) {
        AppendBatchHeader(m_header, head.header, request, m_lineEnd, m_delimiter);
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

    void scoreBlock(BlockWork& work) {
        CsvRecordParser parser(work.input.text, work.input.firstLine, m_delimiter);
        std::vector<std::string> fields;
        std::size_t line = 0;
        WorksheetEntries entries = m_scorer.newEntries();
        BatchRow row;
        std::optional<TextDecoder> decode;
        while (parser.next(fields, line)) {
            if (fields.size() != m_width) {
                throw CsvError(FieldCountError(line, fields.size(), m_width));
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
        }
        work.inputBytes = work.input.text.size();
        work.input = {};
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
