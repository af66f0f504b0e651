/*
 * Builds a scale's conversion table and prints it as text, CSV or JSON. RunTable first asks
 * GroupMessage whether the run may go on with the group as given, then fills one TableRequest that
 * both the row computation and the formatter read, so the table is printed with the settings it
 * was computed with.
 */
#include "cli/commands/TableCommand.hpp"

#include <variant>

#include "cli/commands/JsonOutput.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/ConversionTable.hpp"
#include "study/ArgumentResolution.hpp"
#include "study/MessageText.hpp"
#include "study/TableFormat.hpp"

namespace varnel {

namespace {

constexpr int EntryErrorExit = 2;

// The worksheet's own message for a run without a group where the scale's
// groups have no default.
std::optional<std::string> GroupMessage(const TableOptions& options) {
    const WorksheetEntries entries = BlankCaseEntries(options.scale, options.group);
    if (const std::optional<UserMessage> message = CheckGroupChosen(entries)) return message->text;
    return std::nullopt;
}

}  // namespace

int RunTable(const TableOptions& options, const WorkOptions& work, char decimalSeparator, std::ostream& out,
             std::ostream& err) {
    if (const std::optional<std::string> message = GroupMessage(options)) {
        err << MessageLines(*message) << '\n';
        return EntryErrorExit;
    }
    // The chosen group wins, then the scale's default; 0 is reached only when neither is set and
    // the check above raised no message.
    const TableRequest request{options.scale, options.group.value_or(options.scale->defaultGroup.value_or(0)),
                               options.method, static_cast<Real>(options.level)};
    const std::vector<TableRow> rows =
        BuildConversionTable(request, ParallelRunner(work, "Computing intervals"));
    switch (options.format) {
        case OutputFormat::Csv:
            out << FormatTableCsv(request, rows);
            break;
        case OutputFormat::Json:
            out << TableJson(request, rows);
            break;
        case OutputFormat::Text:
            out << FormatTableText(request, rows, decimalSeparator);
            break;
    }
    // Flushed so that a failed write shows in the stream's state on return.
    out << std::flush;
    return 0;
}

}  // namespace varnel
