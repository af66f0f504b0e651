#include "cli/commands/BatchCommand.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>

#include "cli/batch/BatchOutput.hpp"
#include "cli/batch/BatchStream.hpp"
#include "cli/batch/StatBatch.hpp"
#include "cli/batch/StatWriter.hpp"
#include "cli/files/FileError.hpp"
#include "cli/files/OutputFile.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/StatDates.hpp"
#include "cli/formats/StatReader.hpp"
#include "cli/formats/TextEncoding.hpp"
#include "cli/text/AsciiText.hpp"
#include "cli/text/MessageText.hpp"

namespace varnel {

namespace {

constexpr int RowErrorExit = 1;
constexpr int UnusableInputExit = 2;
constexpr std::string_view StandardStream = "-";

// The stream stays failed, and the caller of the command reports it.
class StandardOutputFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Located(const std::string& name, const std::string& what) {
    return (name == StandardStream ? std::string("standard input") : name) + ": " + what;
}

// The input stream and its size in bytes (0 when unknown).
struct Input {
    std::unique_ptr<std::ifstream> file;
    std::istream* stream = nullptr;
    std::size_t bytes = 0;
};

Input OpenInput(const std::string& name, std::istream& standardInput) {
    Input input;
    if (name == StandardStream) {
        input.stream = &standardInput;
        return input;
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(name, ignored)) {
        throw SystemError("cannot read", name, EISDIR);
    }
    input.file = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (!*input.file) {
        throw SystemError("cannot read", name, errno);
    }
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        input.bytes = static_cast<std::size_t>(status.st_size);
    }
    input.stream = input.file.get();
    return input;
}

using Writer = std::function<void(std::string_view)>;

// Where the output goes: a file that appears complete or not at all, or
// standard output.
class Output {
public:
    Output(const BatchOptions& options, std::ostream& standardOutput) : m_standardOutput(standardOutput) {
        if (options.output && *options.output != StandardStream) {
            m_file = std::make_unique<OutputFile>(*options.output);
        }
    }

    Writer writer() {
        return [this](std::string_view text) {
            if (m_file) {
                m_file->write(text);
            } else if (!m_standardOutput.write(text.data(), static_cast<std::streamsize>(text.size()))) {
                throw StandardOutputFailed("standard output");
            }
        };
    }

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

std::string OutputName(const BatchOptions& options) {
    return options.output && *options.output != StandardStream ? *options.output : "standard output";
}

// The columns a run adds, as its CSV header names them.
std::vector<std::string> ResultColumnNames(ScaleKind scale) {
    std::string line;
    AppendBatchHeader(line, {}, scale, "");
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= line.size();) {
        const std::size_t comma = std::min(line.find(',', start), line.size());
        if (comma > start) names.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

// A CSV output would hold one of the new columns twice, the second time
// silently: the input was scored before. A .sav or .dta writer refuses it
// the same way.
void RefuseScoredBefore(const std::vector<std::string>& header, ScaleKind scale) {
    for (const std::string& result : ResultColumnNames(scale)) {
        for (const std::string& name : header) {
            if (ToLowerAscii(name) == result) {
                throw BatchInputError("column \"" + name +
                                      "\" is one that scoring adds (was the input scored before?)");
            }
        }
    }
}

BatchRequest RequestOf(const BatchOptions& options) {
    return {options.scale, options.method, static_cast<Real>(options.level)};
}

// A CSV file read, scored and written in blocks.
bool StreamCsv(const BatchOptions& options, const WorkOptions& work, const Input& input, std::ostream& out) {
    CsvBlockReader reader(*input.stream, options.blockBytes);
    BatchHead head;
    BatchColumns columns;
    try {
        head = ReadBatchHeader(reader);
        try {
            columns = ResolveBatchColumns(head.header, options.scale);
            RefuseScoredBefore(head.header, options.scale);
        } catch (const BatchInputError&) {
            CheckRestOfCsv(reader, head);
            throw;
        }
    } catch (const std::runtime_error& malformed) {
        throw FileError(Located(options.input, malformed.what()));
    }
    Output output(options, out);
    bool anyRowError = false;
    try {
        anyRowError = ScoreBatchStream(reader, std::move(head), columns, RequestOf(options),
                                       {work, input.bytes}, output.writer());
    } catch (const CsvError& malformed) {
        throw FileError(Located(options.input, malformed.what()));
    }
    output.commit();
    return anyRowError;
}

// The whole CSV text, read through the same limits as a streamed one.
CsvTable ReadWholeCsv(std::istream& in) {
    CsvBlockReader reader(in, DefaultBatchBlockBytes);
    std::string text;
    CsvBlock block;
    while (reader.next(block)) {
        text += block.text;
    }
    return ReadCsvTable(text);
}

StatTable ReadTable(const BatchOptions& options, DataFormat format, const Input& input) {
    StatTable table;
    if (format == DataFormat::Csv) {
        table = StatTableOfCsv(ReadWholeCsv(*input.stream));
    } else if (options.input == StandardStream) {
        throw BatchInputError("a " + std::string(DataFormatTitle(format)) +
                              " file cannot be read from standard input: name the file");
    } else {
        table = ReadStatFile(options.input, format);
    }
    // Whatever the input held, every text goes on as UTF-8.
    TextToUtf8(table, table.declaresEncoding ? std::nullopt : options.inputEncoding);
    return table;
}

// A statistical package's file in or out: read, scored and written whole.
bool ScoreWhole(const BatchOptions& options, const WorkOptions& work, const Input& input,
                StatBatchFormats formats, const BatchStreams& streams) {
    StatTable table;
    BatchColumns columns;
    std::vector<std::string> warnings;
    try {
        table = ReadTable(options, formats.input, input);
        columns = ResolveBatchColumns(ColumnNames(table), options.scale);
        if (formats.output == DataFormat::Csv) RefuseScoredBefore(ColumnNames(table), options.scale);
        warnings = ConvertDates(table, formats.input, formats.output);
    } catch (const std::runtime_error& malformed) {
        throw FileError(Located(options.input, malformed.what()));
    }
    for (const std::string& warning : warnings) {
        streams.err << "varnel-score: warning: " << PrintableText(Located(options.input, warning)) << '\n';
    }
    Output output(options, streams.out);
    bool anyRowError = false;
    try {
        anyRowError = ScoreStatTable(table, columns, formats, RequestOf(options), work, output.writer());
    } catch (const StatWriteError& refused) {
        throw FileError(OutputName(options) + ": " + refused.what());
    }
    output.commit();
    return anyRowError;
}

StatBatchFormats FormatsOf(const BatchOptions& options) {
    StatBatchFormats formats;
    formats.dtaVersion = options.dtaVersion;
    formats.input = options.inputFormat.value_or(
        options.input == StandardStream ? DataFormat::Csv : DataFormatOfPath(options.input));
    const bool toStandardOutput = !options.output || *options.output == StandardStream;
    formats.output =
        options.outputFormat.value_or(toStandardOutput ? DataFormat::Csv : DataFormatOfPath(*options.output));
    if (!options.outputFormat && !toStandardOutput) {
        // An unknown extension would get CSV text under a name that promises
        // something else (out.xlsx); .txt and no extension are plain text.
        const std::string extension =
            ToLowerAscii(std::filesystem::path(*options.output).extension().string());
        if (!extension.empty() && extension != ".txt" &&
            DataFormatOfPath(*options.output) == DataFormat::Csv && extension != ".csv") {
            throw FileError("cannot write " + *options.output + ": varnel-score does not write " + extension +
                            " files; write .csv, .sav or .dta (or name the format with --output-format)");
        }
    }
    if (!CanWrite(formats.output)) {
        throw FileError("cannot write " + *options.output + ": " +
                        std::string(DataFormatTitle(formats.output)) +
                        " is read only; write .csv, .sav or .dta");
    }
    return formats;
}

int Score(const BatchOptions& options, const WorkOptions& work, const BatchStreams& streams) {
    const StatBatchFormats formats = FormatsOf(options);
    const Input input = OpenInput(options.input, streams.in);
    const bool anyRowError = formats.input == DataFormat::Csv && formats.output == DataFormat::Csv
                                 ? StreamCsv(options, work, input, streams.out)
                                 : ScoreWhole(options, work, input, formats, streams);
    return anyRowError ? RowErrorExit : 0;
}

}  // namespace

int RunBatch(const BatchOptions& options, const WorkOptions& work, const BatchStreams& streams) {
    try {
        return Score(options, work, streams);
    } catch (const FileError& error) {
        streams.err << "varnel-score: " << PrintableText(error.what()) << '\n';
    } catch (const StandardOutputFailed&) {
        // Reported once, where every command's output is checked.
    } catch (const std::bad_alloc&) {
        streams.err << "varnel-score: "
                    << PrintableText(Located(options.input, "not enough memory to finish the run")) << '\n';
    } catch (const std::exception& error) {
        // Whatever an input file holds, it is that file's refusal, never an
        // internal error.
        streams.err << "varnel-score: "
                    << PrintableText(Located(options.input, std::string("cannot be scored: ") + error.what()))
                    << '\n';
    }
    return UnusableInputExit;
}

}  // namespace varnel
