// The report's sequence of lines; the scale-dependent texts live with the
// summary statistics and the result lines.
#include "scoring/ResultsReport.hpp"

#include "norms/ScaleCatalogue.hpp"
#include "scoring/Citation.hpp"
#include "scoring/ResultLine.hpp"
#include "scoring/SummaryStatistics.hpp"

namespace varnel {
namespace {

constexpr const char* Separator =
    "-----------------------------------------------------------------------------------------------------";
constexpr const char* RuleLine =
    " ____________________________________________________________________________________________________";
// Fifteen blanks, the width of one blank, the default caption "User's Notes:" (13) and one blank,
// so later note lines start under the first. A caption of another length breaks this alignment.
constexpr const char* NotesIndent = "               ";

using Lines = std::vector<std::string>;

void AppendBanner(Lines& lines) {
    // The program line names the 95% level whichever level was chosen.
    lines.emplace_back(
        "Varnel_PRs.exe: Conversion of raw scores to percentile ranks (with 95% interval estimates) for "
        "mood");
    lines.emplace_back("                   scales");
    lines.emplace_back("");
    lines.emplace_back("TO REFER TO THIS PROGRAM PLEASE CITE THE FOLLOWING PAPER:");
    lines.emplace_back("");
    for (std::string_view citation : CitationLines) lines.emplace_back(citation);
    lines.emplace_back("  ");
}

void AppendNotes(Lines& lines, const ReportInput& input) {
    // Without notes the block vanishes entirely, its closing line included. The return also guards
    // the front() call below, which needs at least one line.
    if (input.notesLines.empty()) return;
    lines.push_back(" " + input.notesCaption + " " + input.notesLines.front());
    for (std::size_t i = 1; i < input.notesLines.size(); ++i)
        lines.push_back(NotesIndent + input.notesLines[i]);
    lines.emplace_back(" ");
}

// Writes the title line above the table heading and the remaining lines below it, so the first
// line from SummaryStatisticLines must be the scale's title. The group has to be a valid index
// into the scale's groups, because the lookup uses at(). With the listing suppressed, the group is
// not read in this report.
void AppendSummary(Lines& lines, const ReportInput& input) {
    const std::vector<std::string_view> summary = SummaryStatisticLines(*input.scale, input.group);
    lines.emplace_back(summary.front());
    lines.emplace_back(RuleLine);
    lines.emplace_back(
        "  Scale                            Mean          Median          SD       Range       Reliability   "
        "  ");
    lines.emplace_back(RuleLine);
    for (std::size_t i = 1; i < summary.size(); ++i) lines.emplace_back(summary[i]);
    lines.emplace_back(RuleLine);
    lines.emplace_back("");
    lines.emplace_back("");
}

void AppendResults(Lines& lines, const ReportInput& input, char decimalSeparator) {
    lines.emplace_back(" Results for individual case (percentile ranks with confidence limits) :");
    lines.emplace_back(RuleLine);
    // The interval heading reads 95% at either level.
    lines.emplace_back(
        "  Scale                          Raw Score         Percentile            ( 95% CI on PR )     ");
    lines.emplace_back("                                                    Rank (PR) ");
    lines.emplace_back(RuleLine);
    const ScaleDescription& scale = *input.scale;
    for (const SubscaleSlot slot : AllSlots) {
        // A slot the scale lacks gets no line at all, whereas a present slot that was not entered
        // still gets its line of dashes.
        if (!scale.slot(slot).present) continue;
        if (slot == SubscaleSlot::Composite) lines.emplace_back("");  // the composite stands apart
        // Results are looked up by slot, not by a running count, so a skipped slot does not shift
        // the ones after it.
        lines.push_back(ResultLine(scale, slot, input.results[SlotIndex(slot)], decimalSeparator));
    }
    lines.emplace_back(RuleLine);
}

}  // namespace

// Builds the report from top to bottom, each helper appending to the same vector, so the call
// order is the printed order. input.scale must not be null, as it is dereferenced for every
// report.
std::vector<std::string> WriteResultsReport(const ReportInput& input, bool resultsTextEmpty,
                                            char decimalSeparator) {
    Lines lines;
    // The separator divides this report from earlier text, so the first report in an empty window
    // starts without it.
    if (!resultsTextEmpty) lines.emplace_back(Separator);
    lines.emplace_back("");
    AppendBanner(lines);
    AppendNotes(lines, input);
    lines.emplace_back("");
    if (input.listSummary) AppendSummary(lines, input);
    AppendResults(lines, input, decimalSeparator);
    for (const std::string& line : input.scale->reportNote) lines.push_back(line);
    for (const std::string& line : input.scale->citation) lines.push_back(line);
    lines.emplace_back(" ");
    lines.emplace_back(" ");
    return lines;
}

}  // namespace varnel
