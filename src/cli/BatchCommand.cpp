/*
 * Runs the batch command: opens the input, reads its header, resolves the columns, then streams
 * scored rows to a file or standard output. Score() does the work and signals failure by
 * exceptions, which RunBatch() turns into messages and an exit code. The output file is created
 * only after the header is accepted and committed only after the last row, so an input error on
 * the way ends the run before the commit.
 */
#include "cli/BatchCommand.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>

#include "cli/BatchStream.hpp"
#include "cli/CsvReader.hpp"
#include "cli/OutputFile.hpp"
#include "cli/WholeFiles.hpp"

namespace varnel {

namespace {

// With 1 the output is complete but some row carries an error; with 2 the run did not finish.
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
    // file is set only for a named input and owns what stream points to. Standard input is
    // borrowed, so file stays null.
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
    // On some systems a directory opens like a file and fails only when read, so it is refused up
    // front.
    if (std::filesystem::is_directory(name, ignored)) {
        throw SystemError("cannot read", name, EISDIR);
    }
    input.file = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (!*input.file) {
        throw SystemError("cannot read", name, errno);
    }
    struct stat status {};
    // A pipe or device has no meaningful size, so its byte count stays 0.
    if (::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        input.bytes = static_cast<std::size_t>(status.st_size);
    }
    input.stream = input.file.get();
    return input;
}

int Score(const BatchOptions& options, const WorkOptions& work, const BatchStreams& streams) {
    Input input = OpenInput(options.input, streams.in);
    CsvBlockReader reader(*input.stream, options.blockBytes);
    BatchHead head;
    BatchColumns columns;
    try {
        head = ReadBatchHeader(reader);
        try {
            columns = ResolveBatchColumns(head.header, options.scale);
        } catch (const BatchInputError&) {
            // A malformed file can also hide its columns. If the rest of the CSV is broken, that
            // error is thrown from here and replaces the column error; otherwise the column error
            // goes on.
            CheckRestOfCsv(reader, head);
            throw;
        }
    } catch (const std::runtime_error& malformed) {
        throw FileError(Located(options.input, malformed.what()));
    }
    std::unique_ptr<OutputFile> file;
    if (options.output && *options.output != StandardStream) {
        file = std::make_unique<OutputFile>(*options.output);
    }
    const auto write = [&](std::string_view text) {
        if (file) {
            file->write(text);
            return;
        }
        if (!streams.out.write(text.data(), static_cast<std::streamsize>(text.size()))) {
            throw StandardOutputFailed("standard output");
        }
    };
    const BatchRequest request{options.scale, options.method, static_cast<Real>(options.level)};
    bool anyRowError = false;
    try {
        // Only CsvError is given the input's name. A failure thrown by write concerns the output
        // and passes through unchanged.
        anyRowError = ScoreBatchStream(reader, std::move(head), columns, request, {work, input.bytes}, write);
    } catch (const CsvError& malformed) {
        throw FileError(Located(options.input, malformed.what()));
    }
    if (file) {
        file->commit();
    } else if (!streams.out.flush()) {
        // Buffered text may fail only when flushed, so success is not known before this.
        throw StandardOutputFailed("standard output");
    }
    return anyRowError ? RowErrorExit : 0;
}

}  // namespace

int RunBatch(const BatchOptions& options, const WorkOptions& work, const BatchStreams& streams) {
    try {
        return Score(options, work, streams);
    } catch (const FileError& error) {
        streams.err << "varnel-score: " << error.what() << '\n';
    } catch (const StandardOutputFailed&) {
        // Reported once, where every command's output is checked.
    } catch (const std::bad_alloc&) {
        streams.err << "varnel-score: " << Located(options.input, "not enough memory to finish the run")
                    << '\n';
    }
    return UnusableInputExit;
}

}  // namespace varnel
