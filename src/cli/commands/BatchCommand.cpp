/*
 * Runs one batch scoring, from the parsed options to the exit status. Score settles both formats
 * and opens the input, then picks a path: CSV to CSV is streamed in blocks, while any other pair
 * is held in memory as a table. Both paths resolve the columns before they create an Output, and
 * commit it only once scoring has returned, so an exception on the way skips the commit. Failures
 * travel as exceptions, which get the input's or output's name on the way up and become a message
 * and a status in RunBatch.
 */
#include "cli/commands/BatchCommand.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "cli/batch/BatchOutput.hpp"
#include "cli/batch/BatchStream.hpp"
#include "cli/batch/StatBatch.hpp"
#include "cli/batch/StatWriter.hpp"
#include "cli/batch/StudyInput.hpp"
#include "cli/commands/OptionWords.hpp"
#include "cli/files/FileError.hpp"
#include "cli/files/OutputFile.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/StatDates.hpp"
#include "cli/formats/TextEncoding.hpp"
#include "study/AsciiText.hpp"
#include "study/MessageText.hpp"

namespace varnel {

namespace {

// The run finished and its output was committed, but at least one row has an error.
constexpr int RowErrorExit = 1;
// The run ended early, through an exception that RunBatch caught.
constexpr int UnusableInputExit = 2;
constexpr std::string_view StandardStream = "-";

// The stream stays failed, and the caller of the command reports it.
class StandardOutputFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Writer = std::function<void(std::string_view)>;

// Where the output goes: a file that appears complete or not at all, or
// standard output.
class Output {
public:
    // No output option, or "-", leaves m_file null, and that null is what sends writer and commit
    // to standard output. The stream is held by reference and must outlive this object.
    Output(const BatchOptions& options, std::ostream& standardOutput) : m_standardOutput(standardOutput) {
        if (options.output && *options.output != StandardStream) {
            m_file = std::make_unique<OutputFile>(*options.output);
        }
    }

    // The returned function captures this, so the Output must stay where it is and outlive every
    // copy of the function.
    Writer writer() {
        return [this](std::string_view text) {
            if (m_file) {
                m_file->write(text);
            } else if (!m_standardOutput.write(text.data(), static_cast<std::streamsize>(text.size()))) {
                throw StandardOutputFailed("standard output");
            }
        };
    }

    // Must come after the last write. For standard output, the flush brings out failures that
    // buffering hid from the earlier writes.
    void commit() {
        if (m_file) {
            m_file->commit();
        } else if (!m_standardOutput.flush()) {
            throw StandardOutputFailed("standard output");
        }
    }

private:
    std::ostream& m_standardOutput;
    std::unique_ptr<OutputFile> m_file;
};

// The values are matched to StudySource's fields by position, so a field added or moved there has
// to be followed here.
StudySource SourceOf(const BatchOptions& options) {
    return {options.input, options.inputFormat, options.delimiter, options.inputEncoding, options.quiet};
}

std::string OutputName(const BatchOptions& options) {
    return options.output && *options.output != StandardStream ? *options.output : "standard output";
}

BatchRequest RequestOf(const BatchOptions& options) {
    return {options.scale, options.method, static_cast<Real>(options.level), options.outputPrefix};
}

// The columns the run reads, and none of those it adds already there.
BatchColumns ColumnsOf(const std::vector<std::string>& header, const BatchOptions& options) {
    // A refusal arrives as a record, which OptionWords turns into text for the command line. The
    // study's name is left out here because both callers put it in front.
    try {
        BatchColumns columns = ResolveBatchColumns(header, *options.scale, options.columnNames);
        CheckResultColumnsFree(header, *options.scale, options.outputPrefix);
        return columns;
    } catch (const ArgumentRefused& refused) {
        throw BatchInputError(OptionWords(refused.record()));
    }
}

// The header's names as a norms build reads them, to find the columns by;
// the output keeps them as they were.
std::vector<std::string> DecodedNames(const std::vector<std::string>& header,
                                      const std::optional<std::string>& encoding) {
    // ASCII names need no decoding, so no decoder is set up for them.
    if (std::all_of(header.begin(), header.end(), [](const std::string& name) { return IsAscii(name); })) {
        return header;
    }
    // One decoder serves all the names. A name it cannot decode stays as its raw bytes, so the
    // list keeps the header's length and order.
    TextDecoder decode(encoding);
    std::vector<std::string> names;
    for (const std::string& name : header) names.push_back(decode(name).value_or(name));
    return names;
}

// A CSV file read, scored and written in blocks.
BatchTally StreamCsv(const BatchOptions& options, const WorkOptions& work, const StudyInput& input,
                     std::ostream& out) {
    CsvBlockReader reader(*input.stream, options.blockBytes, options.delimiter);
    BatchHead head;
    BatchColumns columns;
    try {
        // An encoding iconv does not know is refused before any row is read.
        if (options.inputEncoding) TextDecoder known(options.inputEncoding);
        head = ReadBatchHeader(reader);
        try {
            columns = ColumnsOf(DecodedNames(head.header, options.inputEncoding), options);
        } catch (const BatchInputError&) {
            // An exception thrown by this check replaces the column refusal, so trouble further
            // down the file is reported first; if it returns, the refusal goes on.
            CheckRestOfCsv(reader, head);
            throw;
        }
    } catch (const std::runtime_error& malformed) {
        throw FileError(Located(options.input, malformed.what()));
    }
    // Created only now, so a refused header or column name ends the run before an output exists.
    Output output(options, out);
    BatchTally tally;
    try {
        // The head is moved away and must not be used after this call. input.bytes may be 0, for a
        // size that is not known.
        tally = ScoreBatchStream(reader, std::move(head), columns, RequestOf(options),
                                 {work, input.bytes, options.inputEncoding}, output.writer());
    } catch (const CsvError& malformed) {
        // Only CSV errors get the input's name here. A failed write passes through as it is, since
        // the input is not to blame for it.
        throw FileError(Located(options.input, malformed.what()));
    }
    output.commit();
    return tally;
}

// A statistical package's file in or out: read, scored and written whole.
BatchTally ScoreWhole(const BatchOptions& options, const WorkOptions& work, const StudyInput& input,
                      StatBatchFormats formats, const BatchStreams& streams) {
    StatTable table;
    BatchColumns columns;
    std::vector<std::string> warnings;
    try {
        // The order matters: the columns are looked up by the names as read, then the dates are
        // converted for the output format, and only then is the table checked for what that format
        // cannot keep.
        table = ReadStudyTable(SourceOf(options), formats.input, input);
        columns = ColumnsOf(ColumnNames(table), options);
        warnings = ConvertDates(table, formats.input, formats.output);
        const std::vector<std::string> dropped = StatWriteWarnings(formats.output, table);
        warnings.insert(warnings.end(), dropped.begin(), dropped.end());
    } catch (const std::runtime_error& malformed) {
        throw FileError(Located(options.input, malformed.what()));
    }
    // Printed once reading and column checks have succeeded, and before scoring starts. The quiet
    // option does not silence these, unlike the tally line.
    for (const std::string& warning : warnings) {
        streams.err << "varnel-score: warning: " << PrintableText(Located(options.input, warning)) << '\n';
    }
    Output output(options, streams.out);
    BatchTally tally;
    try {
        tally = ScoreStatTable(table, columns, formats, RequestOf(options), work, output.writer());
    } catch (const StatWriteError& refused) {
        // The message lacks a name, and the output is what was refused, so the output's name goes
        // in front rather than the input's.
        throw FileError(OutputName(options) + ": " + refused.what());
    }
    output.commit();
    return tally;
}

StatBatchFormats FormatsOf(const BatchOptions& options, const BatchStreams& streams) {
    StatBatchFormats formats;
    formats.dtaVersion = options.dtaVersion;
    formats.compressSav = !options.uncompressed;
    const bool toStandardOutput = !options.output || *options.output == StandardStream;
    // An explicit format wins over the name, so out.xlsx is accepted when --output-format comes
    // with it. Without one, standard output gets CSV and a file goes by its extension.
    if (options.outputFormat) {
        formats.output = *options.outputFormat;
    } else if (toStandardOutput) {
        formats.output = DataFormat::Csv;
    } else if (const std::optional<DataFormat> byName = DataFormatOfExtension(*options.output)) {
        formats.output = *byName;
    } else {
        // CSV text under a name that promises something else (out.xlsx)
        // would open as garbage, if at all.
        throw FileError("cannot write " + *options.output +
                        ": varnel-score writes .csv, .sav or .dta files; " +
                        "name the output so, or give --output-format");
    }
    if (!CanWrite(formats.output)) {
        throw FileError("cannot write " + *options.output + ": " +
                        std::string(DataFormatTitle(formats.output)) +
                        " is read only; write .csv, .sav or .dta");
    }
    // Settled last, because it may read the start of the input and print a note; an output refused
    // above ends the run before that.
    formats.input = StudyFormatOf(SourceOf(options), streams.err);
    return formats;
}

BatchTally Score(const BatchOptions& options, const WorkOptions& work, const BatchStreams& streams) {
    try {
        // Needs only the options and the scale, so a wrong name map is refused before any file is
        // touched.
        CheckColumnNameMap(options.columnNames, *options.scale);
    } catch (const ArgumentRefused& wrong) {
        throw FileError(OptionWords(wrong.record()));
    }
    const StatBatchFormats formats = FormatsOf(options, streams);
    const StudyInput input = OpenStudy(options.input, streams.in);
    // One format other than CSV on either side is enough for the whole-table path: .sav to .csv
    // and .csv to .dta both go through ScoreWhole. The input owns the opened stream and lives
    // until either call returns.
    return formats.input == DataFormat::Csv && formats.output == DataFormat::Csv
               ? StreamCsv(options, work, input, streams.out)
               : ScoreWhole(options, work, input, formats, streams);
}

}  // namespace

int RunBatch(const BatchOptions& options, const WorkOptions& work, const BatchStreams& streams) {
    try {
        const BatchTally tally = Score(options, work, streams);
        if (!options.quiet) {
            // Goes to the error stream, so that standard output carries nothing but the data.
            streams.err << "varnel-score: " << TallyLine(tally) << '\n';
        }
        // Rows with errors do not stop the run: three such rows give status 1 with the output
        // already in place, none gives 0.
        return tally.withError > 0 ? RowErrorExit : 0;
    } catch (const FileError& error) {
        // These messages already name their file, so nothing is added. The handler has to stand
        // before the one for std::exception, which would put the input's name and "cannot be
        // scored" in front.
        streams.err << "varnel-score: " << PrintableText(error.what()) << '\n';
    } catch (const StandardOutputFailed&) {
        // Reported once, where every command's output is checked.
    } catch (const std::bad_alloc&) {
        // The machine's limit, not the file's fault: an internal failure.
        throw;
    } catch (const std::exception& error) {
        // Whatever an input file holds, it is that file's refusal, never an
        // internal error.
        streams.err << "varnel-score: "
                    << PrintableText(Located(options.input, std::string("cannot be scored: ") + error.what()))
                    << '\n';
    }
    // Reached from every handler but the one for bad_alloc, which rethrows to the caller.
    return UnusableInputExit;
}

}  // namespace varnel
