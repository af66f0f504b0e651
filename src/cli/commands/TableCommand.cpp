#include "cli/commands/TableCommand.hpp"

#include <variant>

#include "cli/commands/JsonOutput.hpp"
#include "cli/commands/TableFormat.hpp"
#include "cli/text/MessageText.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"
#include "scoring/ConversionTable.hpp"

namespace varnel {

namespace {

constexpr int EntryErrorExit = 2;

// The worksheet's own message for a run without a gender where the gender
// selects the norms.
std::string GenderMessage(ScaleKind scale) {
    WorksheetEntries entries;
    entries.scale = scale;
    entries.genderSelectorEnabled = true;
    const auto checked = CheckWorksheetEntries(entries, '.');
    return std::get<UserMessage>(checked).text;
}

}  // namespace

int RunTable(const TableOptions& options, const WorkOptions& work, char decimalSeparator, std::ostream& out,
             std::ostream& err) {
    if (DescribeScale(options.scale).genderSelectsNorms && !options.gender) {
        err << MessageLines(GenderMessage(options.scale)) << '\n';
        return EntryErrorExit;
    }
    const TableRequest request{options.scale, options.gender.value_or(PatientGender::Female), options.method,
                               static_cast<Real>(options.level)};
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
    out << std::flush;
    return 0;
}

}  // namespace varnel
