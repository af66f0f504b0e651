/*
 * Turns one fuzz input into an in-process command-line run on a CSV file and judges the outcome
 * against an independent parse of the same bytes. The first byte becomes the run's settings and
 * the rest becomes in.csv. Exit code 2 must come with a message and no output; codes 0 and 1 lead
 * to the reference parser reading both input and output, which are then compared cell by cell. The
 * checks return a text for a failure and nothing for a pass. The folder may be reused between
 * inputs, so an old output is removed before the run.
 */
#include "BatchRunCheck.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "cli/app/CliApp.hpp"

namespace varnel {

namespace {

using Record = std::vector<std::string>;

// The positions in these three arrays give the selector byte its meaning, so reordering or
// inserting names changes which run a saved fuzz input stands for.
constexpr std::array<const char*, 5> ScaleNames = {"dass", "dass21", "hads", "panas", "sad"};
constexpr std::array<const char*, 3> MethodNames = {"bayesian", "classical", "midp"};
constexpr std::array<const char*, 2> LevelNames = {"95", "90"};

struct RunSettings {
    const char* scale;
    const char* method;
    const char* level;
};

// Reads the byte as mixed-radix digits over 5 scales, 3 methods and 2 levels, 30 combinations that
// then repeat. For 37: 37 % 5 = 2 is hads, 37 / 5 = 7 and 7 % 3 = 1 is classical, 37 / 15 = 2 and
// 2 % 2 = 0 is level 95.
RunSettings SettingsOf(unsigned char selector) {
    return {ScaleNames[selector % ScaleNames.size()], MethodNames[(selector / 5) % MethodNames.size()],
            LevelNames[(selector / 15) % LevelNames.size()]};
}

// The records of a CSV text by the tool's documented rules, written apart
// from its reader so that the two can disagree: fields split at commas, a
// field that opens with a double quote runs to the closing one (a doubled
// quote inside stands for one) and must end there, lines end in LF, CR LF or
// CR, empty lines are skipped. Nothing when the text breaks those rules.
std::optional<std::vector<Record>> ReferenceRecords(std::string_view text) {
    std::vector<Record> records;
    std::size_t i = 0;
    const auto atLineEnd = [&] { return i < text.size() && (text[i] == '\r' || text[i] == '\n'); };
    const auto atFieldEnd = [&] { return i >= text.size() || text[i] == ',' || atLineEnd(); };
    while (i < text.size()) {
        if (atLineEnd()) {
            // substr shortens itself at the end of the text, so a CR as the last byte is compared
            // as one character and skipped alone.
            i += text.substr(i, 2) == "\r\n" ? 2 : 1;
            continue;
        }
        Record record;
        // One pass per field. After a comma the loop runs again even at the end of the text, so
        // "a," gives two fields, the second empty; this is why the quote test first checks i.
        for (;;) {
            std::string field;
            if (i < text.size() && text[i] == '"') {
                for (++i;; ++i) {
                    if (i >= text.size()) return std::nullopt;
                    // A quote not followed by another closes the field. For a doubled one the next
                    // line steps onto its second half, which is then added: "a""b" yields a"b.
                    if (text[i] == '"' && text.substr(i, 2) != "\"\"") break;
                    if (text[i] == '"') ++i;
                    field += text[i];
                }
                ++i;
                if (!atFieldEnd()) return std::nullopt;
            } else {
                while (!atFieldEnd()) field += text[i++];
            }
            record.push_back(std::move(field));
            if (i >= text.size() || text[i] != ',') break;
            ++i;
        }
        if (atLineEnd()) i += text.substr(i, 2) == "\r\n" ? 2 : 1;
        records.push_back(std::move(record));
    }
    return records;
}

// Binary mode keeps CR LF pairs as they are on every platform. A file that cannot be opened reads
// as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<std::string> CheckOutput(const std::vector<Record>& input, const std::string& output) {
    const auto records = ReferenceRecords(output);
    if (!records) return "the output is no well-formed CSV";
    if (records->size() != input.size()) {
        return std::to_string(input.size()) + " input records gave " + std::to_string(records->size()) +
               " output records";
    }
    for (std::size_t r = 0; r < input.size(); ++r) {
        const Record& in = input[r];
        const Record& out = (*records)[r];
        // Demands at least one cell beyond the input's, which also keeps out[c] in range in the
        // loop below. Cells are compared after unquoting, so a change in quoting alone is no
        // difference.
        if (out.size() <= in.size()) return "output record " + std::to_string(r + 1) + " has no result cells";
        for (std::size_t c = 0; c < in.size(); ++c) {
            if (out[c] != in[c]) {
                return "record " + std::to_string(r + 1) + ", cell " + std::to_string(c + 1) + " changed";
            }
        }
    }
    return std::nullopt;
}

// What the folder holds besides the input file.
std::vector<std::string> OtherFiles(const std::filesystem::path& folder, const std::string& input) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() != input) names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace

std::optional<std::string> CheckBatchRun(std::string_view input, const std::string& folder) {
    // An empty input counts as selector 0 (dass, bayesian, 95) with an empty CSV. The same test on
    // the next line keeps substr(1) from throwing on it.
    const RunSettings settings = SettingsOf(input.empty() ? 0 : static_cast<unsigned char>(input.front()));
    const std::string_view csv = input.empty() ? input : input.substr(1);
    const std::filesystem::path inPath = std::filesystem::path(folder) / "in.csv";
    const std::filesystem::path outPath = std::filesystem::path(folder) / "out.csv";
    // An output left by the previous input would otherwise be taken for one that a refused run
    // left behind.
    std::filesystem::remove(outPath);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the tool opens it.
    std::ofstream(inPath, std::ios::binary).write(csv.data(), static_cast<std::streamsize>(csv.size()));
    // Named strings, because argv holds pointers into them that must stay valid through RunCli.
    const std::string inName = inPath.string();
    const std::string outName = outPath.string();
    // Read as comma-separated CSV whatever it holds, as the reference reader
    // below reads it.
    const std::array<const char*, 15> argv = {
        "varnel-score", "batch",         inName.c_str(), "--scale",      settings.scale,
        "--method",     settings.method, "--level",      settings.level, "--input-format",
        "csv",          "--delimiter",   "comma",        "-o",           outName.c_str()};
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const CliContext context{in, out, err, '.', false, 1};
    const int code = RunCli(static_cast<int>(argv.size()), argv.data(), context);

    const std::vector<std::string> others = OtherFiles(folder, "in.csv");
    if (code == 2) {
        if (err.str().empty()) return "exit code 2 without a message";
        if (!others.empty()) return "a refused file left " + others.front() + " behind";
        return std::nullopt;
    }
    if (code != 0 && code != 1) return "exit code " + std::to_string(code) + ": " + err.str();
    // Comparing the whole list catches a missing output as well as an extra file.
    if (others != std::vector<std::string>{"out.csv"}) return "the folder holds more than the output";
    // The tool drops a leading byte order mark; it never writes one.
    const auto records = ReferenceRecords(csv.starts_with("\xEF\xBB\xBF") ? csv.substr(3) : csv);
    // The check runs one way: taking a file the reference parser rejects or finds empty is a
    // failure, while refusing one it would accept has already passed above with exit code 2.
    if (!records || records->empty()) return "the tool took a file that breaks the CSV rules";
    return CheckOutput(*records, ReadFile(outPath));
}

}  // namespace varnel
