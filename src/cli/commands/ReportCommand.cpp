#include "cli/commands/ReportCommand.hpp"

#include <variant>

#include "cli/commands/JsonOutput.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"
#include "study/ArgumentNames.hpp"
#include "study/MessageText.hpp"

namespace varnel {

namespace {

constexpr int EntryErrorExit = 2;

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

std::string ScoreCountMessage(const ScaleDescription& scale) {
    std::string names;
    for (int i = 0; i < scale.fieldCount; ++i) {
        if (i > 0) {
            names += ',';
        }
        names += scale.subscales[static_cast<std::size_t>(i)].columnKey;
    }
    return "--scores takes " + std::to_string(scale.fieldCount) + " comma-separated scores for the " +
           scale.title + " (" + names + "); leave one empty for a blank field";
}

WorksheetEntries EntriesOf(const ReportOptions& options, const std::vector<std::string>& scores) {
    WorksheetEntries entries;
    entries.scale = options.scale;
    const ScaleDescription& scale = *options.scale;
    entries.groupSelectorEnabled = scale.groupSelectsNorms();
    entries.group = options.group;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        entries.fieldTexts[i] = scores[i];
        entries.fieldCaptions[i] = scale.subscales[i].caption;
    }
    return entries;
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
    const ScaleDescription& scale = *options.scale;
    const std::vector<std::string> scores = SplitScores(options.scores);
    if (static_cast<int>(scores.size()) != scale.fieldCount) {
        return Reject(options, ScoreCountMessage(scale), "varnel-score: ", out, err);
    }
    ComputeOptions computeOptions;
    computeOptions.method = options.method;
    computeOptions.intervalLevel = static_cast<Real>(options.level);
    computeOptions.listSummary = options.listSummary;
    computeOptions.notesLines = SplitNotes(options.notes);
    computeOptions.decimalSeparator = decimalSeparator;
    const auto computed = Compute(EntriesOf(options, scores), computeOptions);
    if (const auto* message = std::get_if<UserMessage>(&computed)) {
        return Reject(options, message->text, "", out, err);
    }
    const ComputedCase& result = std::get<ComputedCase>(computed);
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
