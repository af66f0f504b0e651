/*
 * Splits the score list, turns it into worksheet entries, computes the case and prints either
 * report lines or a JSON object. RunReport passes two stages that can each refuse, entry
 * resolution and then Compute, and both refusals leave through Reject, so one place decides which
 * stream a message goes to. No result is printed before both stages have succeeded.
 */
#include "cli/commands/ReportCommand.hpp"

#include <variant>

#include "cli/commands/JsonOutput.hpp"
#include "cli/commands/OptionWords.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"
#include "study/ArgumentNames.hpp"
#include "study/ArgumentResolution.hpp"
#include "study/MessageText.hpp"

namespace varnel {

namespace {

constexpr int EntryErrorExit = 2;

// Empty items are kept, since each stands for a blank field: "12,,7" gives "12", "" and "7", and
// an empty text gives one empty item.
std::vector<std::string> SplitScores(std::string_view scores) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const auto comma = scores.find(',', start);
        items.emplace_back(scores.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) {
            return items;
        }
        start = comma + 1;
    }
}

CaseSettings SettingsOf(const ReportOptions& options) {
    return {options.scale, options.group, options.method, options.level};
}

int Reject(const ReportOptions& options, const std::string& message, std::string_view textPrefix,
           std::ostream& out, std::ostream& err) {
    if (options.format == OutputFormat::Json) {
        out << RejectedCaseJson(SettingsOf(options), message);
    } else {
        err << textPrefix << MessageLines(message) << '\n';
    }
    return EntryErrorExit;
}

}  // namespace

int RunReport(const ReportOptions& options, char decimalSeparator, std::ostream& out, std::ostream& err) {
    const Resolved<WorksheetEntries> entries =
        CaseEntries(options.scale, options.group, SplitScores(options.scores));
    if (const auto* wrong = std::get_if<ArgumentRecord>(&entries)) {
        // This refusal is about the command line, so text output names the program; Compute's
        // message below goes out without a prefix.
        return Reject(options, OptionWords(*wrong), "varnel-score: ", out, err);
    }
    ComputeOptions computeOptions;
    computeOptions.method = options.method;
    computeOptions.intervalLevel = static_cast<Real>(options.level);
    computeOptions.listSummary = options.listSummary;
    computeOptions.notesLines = SplitNotes(options.notes);
    computeOptions.decimalSeparator = decimalSeparator;
    const auto computed = Compute(std::get<WorksheetEntries>(entries), computeOptions);
    if (const auto* message = std::get_if<UserMessage>(&computed)) {
        return Reject(options, message->text, "", out, err);
    }
    const ComputedCase& result = std::get<ComputedCase>(computed);
    // The JSON is built from the scored results, and the report lines are left unused.
    if (options.format == OutputFormat::Json) {
        out << CaseJson(SettingsOf(options), result.scored.results);
        return 0;
    }
    for (const std::string& line : result.reportLines) {
        out << line << '\n';
    }
    return 0;
}

}  // namespace varnel
