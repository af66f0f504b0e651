/*
 * Turns one input into a data file, a scale and an output format, then runs the batch command on
 * it in-process, first to CSV and then to the chosen format. After each run CheckStatRun judges
 * the exit code, counts the files with FilesIn and has OutputRows read the output back. The row
 * count of the CSV run is kept as the measure for the second run. The file counts are exact only
 * because the folder is emptied first and each output is removed after its check.
 */
#include "StatRunCheck.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "cli/app/CliApp.hpp"
#include "cli/formats/CsvReader.hpp"
#include "cli/formats/StatReader.hpp"

namespace varnel {

namespace {

// The selector byte indexes these lists, so changing their order or length changes what an
// existing input means.
constexpr std::array<const char*, 6> InputExtensions = {"sav", "zsav", "por", "dta", "sas7bdat", "xpt"};
constexpr std::array<const char*, 3> OutputExtensions = {"csv", "sav", "dta"};
constexpr std::array<const char*, 5> ScaleNames = {"dass", "dass21", "hads", "panas", "sad"};

struct Run {
    int code = -1;
    std::string err;
};

Run RunBatch(const std::string& in, const std::string& scale, const std::string& out) {
    const std::array<const char*, 7> argv = {"varnel-score", "batch", in.c_str(), "--scale",
                                             scale.c_str(),  "-o",    out.c_str()};
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream err;
    const CliContext context{input, output, err, '.', false, 1};
    return {RunCli(static_cast<int>(argv.size()), argv.data(), context), err.str()};
}

// The order of directory_iterator is unspecified; the caller uses only the number of names.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The rows an output holds, read back by its own reader.
std::optional<std::size_t> OutputRows(const std::filesystem::path& path, const std::string& extension) {
    // An exception from either reader becomes an empty result, which CheckStatRun reports as an
    // output that cannot be read back.
    try {
        if (extension == "csv") return ReadCsvTable(ReadFile(path)).rows.size();
        return ReadStatFile(path.string(), extension == "sav" ? DataFormat::Sav : DataFormat::Dta).rowCount();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> CheckStatRun(std::string_view input, const std::string& folder) {
    // The cast keeps the index from going negative where char is signed. Empty input counts as 0,
    // which picks sav, csv and dass.
    const auto selector = static_cast<unsigned char>(input.empty() ? 0 : input.front());
    // Byte 100 gives 100 % 6 = 4, sas7bdat; 100 / 6 = 16 and 16 % 3 = 1, sav; 100 / 18 = 5 and 5 %
    // 5 = 0, dass.
    const std::string inputExtension = InputExtensions[selector % InputExtensions.size()];
    const std::string outputExtension = OutputExtensions[selector / 6 % OutputExtensions.size()];
    const std::string scale = ScaleNames[selector / 18 % ScaleNames.size()];
    const std::string_view bytes = input.empty() ? input : input.substr(1);
    const std::filesystem::path inPath = std::filesystem::path(folder) / ("in." + inputExtension);
    // A file left from an earlier input would upset the counts of one and two files expected
    // below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(inPath, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    // The same file to CSV and to the chosen output: both give one row per
    // row read, or both refuse it.
    std::optional<std::size_t> rows;
    // If the chosen output is csv as well, the same conversion runs twice and its two row counts
    // are compared.
    for (const std::string& extension : {std::string("csv"), outputExtension}) {
        const std::filesystem::path outPath = std::filesystem::path(folder) / ("out." + extension);
        std::filesystem::remove(outPath);
        const Run run = RunBatch(inPath.string(), scale, outPath.string());
        const std::vector<std::string> files = FilesIn(folder);
        if (run.code == 2) {
            if (run.err.empty()) return "exit code 2 without a message";
            // The one file allowed after a refusal is the input itself.
            if (files.size() != 1) return "a refused file left something behind";
            // A name SPSS or Stata does not allow ("pos]tive", read from a
            // damaged file) is refused by naming the column; anything else the
            // CSV output took must be written.
            const bool columnRefused = run.err.find(" file: column ") != std::string::npos;
            // rows is set only once the CSV run has succeeded, so this can fire only on the second
            // pass.
            if (rows && extension != "csv" && !columnRefused)
                return "the " + extension + " output refused what the CSV output took";
            return std::nullopt;
        }
        // Codes 0 and 1 both go on to the output checks.
        if (run.code != 0 && run.code != 1) return "exit code " + std::to_string(run.code) + ": " + run.err;
        // Exactly the input and the output may be there, so a stray temporary file is caught too.
        if (files.size() != 2) return "the folder holds more than the output";
        const auto written = OutputRows(outPath, extension);
        if (!written) return "the " + extension + " output cannot be read back";
        if (rows && *written != *rows) {
            return std::to_string(*rows) + " rows in CSV but " + std::to_string(*written) + " in " +
                   extension;
        }
        rows = written;
        // Without this, out.csv would be a third file when the second output is counted.
        std::filesystem::remove(outPath);
    }
    return std::nullopt;
}

}  // namespace varnel
