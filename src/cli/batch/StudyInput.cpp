/*
 * Settles a study's format, opens its stream and reads it into one table whose texts are UTF-8.
 * StudyFormatOf picks the format without touching the opened stream, and ReadStudyTable takes that
 * format together with what OpenStudy returned. CSV is consumed from the stream, from wherever it
 * stands; another format is read by its path instead, which is why standard input can supply CSV
 * only.
 */
#include "cli/batch/StudyInput.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "cli/batch/BatchStream.hpp"
#include "cli/batch/StatBatch.hpp"
#include "cli/files/FileError.hpp"
#include "cli/formats/CsvBlockReader.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/StatReader.hpp"
#include "cli/formats/TextEncoding.hpp"
#include "study/BatchInputError.hpp"

namespace varnel {

namespace {

constexpr std::string_view StandardStream = "-";

// The whole CSV text, read through the same limits as a streamed one.
StatTable ReadWholeCsv(std::istream& in, std::optional<char> delimiter) {
    // With no delimiter given, the reader settles one itself, and the joined text is parsed with
    // that same delimiter.
    CsvBlockReader reader(in, DefaultBatchBlockBytes, delimiter);
    std::string text;
    CsvBlock block;
    while (reader.next(block)) {
        text += block.text;
    }
    return StatTableOfCsv(text, reader.delimiter());
}

StatTable ReadStatisticalFile(const std::string& path, DataFormat format) {
    if (format != DataFormat::Por) {
        return ReadStatFile(path, format);
    }
    // Only a BatchInputError gets the added advice; other exceptions pass through unchanged.
    try {
        return ReadStatFile(path, format);
    } catch (const BatchInputError& refused) {
        // The library reads SPSS's own portable files, not all of PSPP's.
        throw BatchInputError(
            std::string(refused.what()) +
            "; a portable file that cannot be read here (as PSPP writes them) can be opened in "
            "PSPP and saved as .sav, which varnel-score reads");
    }
}

}  // namespace

std::string StudyName(const std::string& input) {
    return input == StandardStream ? std::string("standard input") : input;
}

std::string Located(const std::string& input, const std::string& what) {
    return StudyName(input) + ": " + what;
}

StudyInput OpenStudy(const std::string& name, std::istream& standardInput) {
    StudyInput input;
    if (name == StandardStream) {
        input.stream = &standardInput;
        return input;
    }
    // On Linux an ifstream can open a directory and fail only when read, so directories are
    // refused first. The error_code overload does not throw: a failed check counts as "not a
    // directory" and the open below reports the trouble.
    std::error_code ignored;
    if (std::filesystem::is_directory(name, ignored)) {
        throw SystemError("cannot read", name, EISDIR);
    }
    input.file = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (!*input.file) {
        throw SystemError("cannot read", name, errno);
    }
    struct stat status {};
    // A pipe or device keeps bytes at 0, the mark for an unknown size.
    if (::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        input.bytes = static_cast<std::size_t>(status.st_size);
    }
    // The file lives on the heap, so this pointer stays valid when the StudyInput is moved. For
    // standard input, file stays empty and the stream is borrowed.
    input.stream = input.file.get();
    return input;
}

DataFormat StudyFormatOf(const StudySource& source, std::ostream& err) {
    if (source.format) {
        return *source.format;
    }
    if (source.input == StandardStream) {
        return DataFormat::Csv;
    }
    const DataFormat byName = DataFormatOfPath(source.input);
    const std::optional<DataFormat> byContent = DataFormatOfContent(ReadFileStart(source.input));
    // Content that is not recognised leaves the name in charge. A file called study.csv whose
    // bytes are recognised as Stata is read as Stata, with the note below.
    if (!byContent || *byContent == byName) {
        return byName;
    }
    if (!source.quiet) {
        err << "varnel-score: "
            << Located(source.input,
                       "a " + std::string(DataFormatTitle(*byContent)) + " file by its content; read as one")
            << '\n';
    }
    return *byContent;
}

// source.encoding counts only for a table that declares no encoding of its own; otherwise it is
// passed over.
StatTable ReadStudyTable(const StudySource& source, DataFormat format, const StudyInput& input) {
    StatTable table;
    if (format == DataFormat::Csv) {
        table = ReadWholeCsv(*input.stream, source.delimiter);
    } else if (source.input == StandardStream) {
        throw BatchInputError("a " + std::string(DataFormatTitle(format)) +
                              " file cannot be read from standard input: name the file");
    } else {
        table = ReadStatisticalFile(source.input, format);
    }
    // Whatever the input held, every text goes on as UTF-8.
    TextToUtf8(table, table.declaresEncoding ? std::nullopt : source.encoding);
    return table;
}

}  // namespace varnel
