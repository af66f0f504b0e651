/*
 * Prints the conversion table of one scale for the given interval method and level. A HADS request
 * without a gender is turned away before any work, with the worksheet's own message on err.
 * Otherwise one request drives both the building of the rows and their formatting, and the
 * finished text goes to out.
 */
#include "cli/TableCommand.hpp"

#include <variant>

#include "cli/ConversionTable.hpp"
#include "cli/JsonOutput.hpp"
#include "cli/MessageText.hpp"
#include "cli/TableFormat.hpp"
#include "scoring/ComputeRun.hpp"

namespace varnel {

namespace {

constexpr int EntryErrorExit = 2;

// The worksheet's own message for a HADS run without a gender.
std::string GenderMessage() {
    WorksheetEntries entries;
    entries.scale = ScaleKind::Hads;
    entries.genderSelectorEnabled = true;
    const auto checked = CheckWorksheetEntries(entries, '.');
    return std::get<UserMessage>(checked).text;
}

}  // namespace

int RunTable(const TableOptions& options, const WorkOptions& work, char decimalSeparator, std::ostream& out,
             std::ostream& err) {
    if (options.scale == ScaleKind::Hads && !options.gender) {
        err << MessageLines(GenderMessage()) << '\n';
        return EntryErrorExit;
    }
    // Female is a mere filler for scales other than HADS: a HADS run without a gender has already
    // returned above.
    const TableRequest request{options.scale, options.gender.value_or(PatientGender::Female), options.method,
                               static_cast<Real>(options.level)};
    const std::vector<TableRow> rows = BuildConversionTable(request, work);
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
    out << std::flush;
    return 0;
}

}  // namespace varnel
