/*
 * Reads norms text into a scale, writes it back, and does the same to the result, which must come
 * out identical. ReadAndWrite makes a Reading of each pass and CheckNormsRoundTrip compares the
 * two. Given a folder, it saves the first written text there, and CheckRuns builds command lines
 * from the parsed scale for RunTool to run in-process. A broken rule travels up as a string; an
 * empty optional means that everything held.
 */
#include "NormsRunCheck.hpp"

#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "cli/app/CliApp.hpp"
#include "norms/NormsFile.hpp"

namespace varnel {

namespace {

constexpr const char* FileName = "fuzz.json";

// What the reader made of the text: its scale written back, or nothing for a
// refusal (whose message must be one line naming the file).
struct Reading {
    // At most one of the two is set: written for text the reader took, failure for a broken rule.
    // Both stay empty after a proper refusal.
    std::optional<std::string> written;
    std::optional<std::string> failure;
};

Reading ReadAndWrite(std::string_view text, const char* what) {
    try {
        return {WriteNormsFile(ReadNormsFile(text, FileName)), std::nullopt};
    } catch (const NormsFileError& refused) {
        const std::string message = refused.what();
        // rfind from position 0 can match only at the very start, so the message must begin with
        // "fuzz.json: ".
        if (message.find('\n') != std::string::npos || message.rfind(std::string(FileName) + ": ", 0) != 0) {
            return {std::nullopt,
                    std::string(what) + ": a refusal that is not one line naming the file: " + message};
        }
        return {};
    } catch (const std::exception& error) {
        return {std::nullopt, std::string(what) + ": an exception other than a refusal: " + error.what()};
    }
}

struct Run {
    int code = -1;
    std::string out;
    std::string err;
};

Run RunTool(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"varnel-score"};
    // argv borrows its pointers from args, which outlives the call to RunCli.
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream err;
    const CliContext context{input, output, err, '.', false, 1};
    const int code = RunCli(static_cast<int>(argv.size()), argv.data(), context);
    return {code, output.str(), err.str()};
}

// The scale's report for a case at every slot's lowest and highest score in
// each group, and its table in the first: printed, or refused with a message
// (a label the command line takes for an option), never exit 3.
std::optional<std::string> CheckRuns(const ScaleDescription& scale, const std::string& file) {
    // One empty entry means one round without a --group option; it is replaced by one entry per
    // label when the group selects the norms.
    std::vector<std::vector<std::string>> groups = {{}};
    if (scale.groupSelectsNorms()) {
        groups.clear();
        for (const NormGroup& group : scale.groups) groups.push_back({"--group=" + group.label});
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const bool highest : {false, true}) {
            std::string scores;
            for (int k = 0; k < scale.fieldCount; ++k) {
                const SubscaleDescription& slot = scale.subscales.at(static_cast<std::size_t>(k));
                // Builds a comma-separated list in slot order: three slots with lowest score 0
                // give "0,0,0".
                scores += (k > 0 ? "," : "") + std::to_string(highest ? slot.highestScore : slot.lowestScore);
            }
            std::vector<std::string> report = {"report", "--norms", file, "--scores", scores};
            report.insert(report.end(), groups[g].begin(), groups[g].end());
            const Run run = RunTool(report);
            // Only two endings pass: exit 0 with something printed, or exit 2 with a message.
            if (!(run.code == 0 && !run.out.empty()) && !(run.code == 2 && !run.err.empty()))
                return "report " + scores + " exit " + std::to_string(run.code) + ": " + run.err;
        }
    }
    std::vector<std::string> table = {"table", "--norms", file};
    table.insert(table.end(), groups[0].begin(), groups[0].end());
    const Run run = RunTool(table);
    if (!(run.code == 0 && !run.out.empty()) && !(run.code == 2 && !run.err.empty()))
        return "table exit " + std::to_string(run.code) + ": " + run.err;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckNormsRoundTrip(std::string_view input, const std::string& folder) {
    const Reading first = ReadAndWrite(input, "the input");
    // A properly refused input ends the check as a pass, since failure is then empty.
    if (first.failure || !first.written) return first.failure;
    const Reading second = ReadAndWrite(*first.written, "the file written from it");
    if (second.failure) return second.failure;
    // Refusal is fine for arbitrary input, but not for text that WriteNormsFile itself produced.
    if (!second.written) return "the file written from the input is refused";
    if (*second.written != *first.written) return "the file written twice differs:\n" + *first.written;
    if (folder.empty()) return std::nullopt;
    const std::string file = (std::filesystem::path(folder) / "norms.json").string();
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << *first.written;
    // This call stands outside any try block; the same text was already read without an exception
    // in the second pass.
    return CheckRuns(ReadNormsFile(*first.written, FileName), file);
}

}  // namespace varnel
