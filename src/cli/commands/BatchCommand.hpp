// `varnel-score batch`: scores every row of a CSV file.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "cli/batch/BatchStream.hpp"
#include "cli/batch/StatWriter.hpp"
#include "cli/formats/DataFormat.hpp"
#include "cli/work/ParallelWork.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "study/BatchColumns.hpp"

namespace varnel {

struct BatchOptions {
    std::string input;  // a file name, or "-" for standard input
    SharedScale scale = BuiltInScale(ScaleKind::DassFull);
    std::optional<std::string> output;  // standard output when empty or "-"
    IntervalMethod method = IntervalMethod::Bayesian;
    int level = 95;
    std::optional<DataFormat> inputFormat;   // by the input's extension when empty
    std::optional<DataFormat> outputFormat;  // by the output's extension when empty
    std::size_t blockBytes = DefaultBatchBlockBytes;
    ColumnNameMap columnNames;      // the study's own column names, by column key
    std::string outputPrefix;       // before the name of every column the run adds
    std::optional<char> delimiter;  // of a CSV input; by its header row when empty
    bool quiet = false;             // no notes and no closing summary on err
    // The encoding of text in a file that declares none; by content when empty.
    std::optional<std::string> inputEncoding;
    int dtaVersion = DefaultDtaVersion;
    bool uncompressed = false;  // a .sav output's rows as they are, not compressed
};

struct BatchStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// 0 when every row was scored, 1 when some row got an error message (a
// line on err then tells how many rows were read, scored and not), 2 (with
// a one-line message on err) when the file cannot be used or the output
// file not written; an output file is then left as it was, while standard
// output keeps the rows written before the unusable one. A failing standard
// output is 2 with no message: out stays failed for the caller to report.
int RunBatch(const BatchOptions& options, const WorkOptions& work, const BatchStreams& streams);

}  // namespace varnel
