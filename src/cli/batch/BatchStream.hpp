// A batch file scored as a stream: blocks of rows are read in order, scored
// on every core and written in order, so memory stays flat however many rows
// the file has, and the output is the same, byte for byte, as scoring the
// whole file at once.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/formats/CsvBlockReader.hpp"
#include "cli/work/ParallelWork.hpp"
#include "study/BatchScoring.hpp"

namespace varnel {

// Bytes read at a time: big enough to keep both cores busy between the
// serial steps, small enough that the blocks in flight stay a few MiB.
constexpr std::size_t DefaultBatchBlockBytes = std::size_t{256} << 10;

struct BatchHead {
    std::vector<std::string> header;
    CsvBlock rest;      // the records after the header in the block that held it
    bool crlf = false;  // the first line ended in CR LF
};

// Whether every byte is ASCII.
bool IsAscii(std::string_view text);

// The header row. Throws CsvError when the stream holds no record.
BatchHead ReadBatchHeader(CsvBlockReader& reader);

// Reads the rest of the stream for the first record that cannot be read,
// and throws its CsvError: a file broken further down is reported as such
// even when its header already falls short.
void CheckRestOfCsv(CsvBlockReader& reader, const BatchHead& head);

struct BatchStreamOptions {
    WorkOptions work;
    std::size_t inputBytes = 0;  // for the progress bar; 0 when unknown
    // The encoding a group cell is read in, as a norms build decodes it:
    // by content (UTF-8, else Windows-1252) when empty. The cell is written
    // out as it was.
    std::optional<std::string> textEncoding;
};

// Scores every row after the header and hands the output, header first, to
// write in order. Returns what became of the rows. Throws
// CsvError (naming the line) at the first record in file order that cannot
// be read; what was written before it stays written.
BatchTally ScoreBatchStream(CsvBlockReader& reader, BatchHead head, const BatchColumns& columns,
                            const BatchRequest& request, const BatchStreamOptions& options,
                            const std::function<void(std::string_view)>& write);

}  // namespace varnel
