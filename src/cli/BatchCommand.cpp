#include "cli/BatchCommand.hpp"

#include <algorithm>
#include <iterator>

#include "cli/BatchOutput.hpp"
#include "cli/BatchScoring.hpp"
#include "cli/CsvReader.hpp"
#include "cli/WholeFiles.hpp"

namespace varnel {

namespace {

constexpr int RowErrorExit = 1;
constexpr int UnusableInputExit = 2;

std::string ReadInput(const std::string& name, std::istream& in) {
    if (name != "-") {
        return ReadWholeFile(name);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Located(const std::string& name, const std::string& what) {
    return (name == "-" ? std::string("standard input") : name) + ": " + what;
}

}  // namespace

int RunBatch(const BatchOptions& options, const WorkOptions& work, const BatchStreams& streams) {
    try {
        const std::string text = ReadInput(options.input, streams.in);
        CsvTable table;
        BatchColumns columns;
        try {
            table = ReadCsvTable(text);
            columns = ResolveBatchColumns(table.header, options.scale);
        } catch (const std::runtime_error& malformed) {
            throw FileError(Located(options.input, malformed.what()));
        }
        const BatchRequest request{options.scale, options.method, static_cast<Real>(options.level)};
        const BatchScores scores = ScoreBatchRows(table.rows, columns, request, work);
        const std::string csv = FormatBatchCsv(table, options.scale, scores);
        if (options.output) {
            WriteFileAtomically(*options.output, csv);
        } else {
            streams.out << csv << std::flush;
        }
        const bool anyError = std::any_of(scores.rows.begin(), scores.rows.end(),
                                          [](const BatchRow& row) { return !row.error.empty(); });
        return anyError ? RowErrorExit : 0;
    } catch (const FileError& error) {
        streams.err << "varnel-score: " << error.what() << '\n';
        return UnusableInputExit;
    }
}

}  // namespace varnel
