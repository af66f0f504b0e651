// The Compute command's checks and scoring, free of any window.
#include "scoring/ComputeRun.hpp"

#include "norms/InputRules.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ResultsReport.hpp"

namespace varnel {
namespace {

constexpr const char* GenderMissingMessage = "You must specify the individual's gender when scoring the HADS";

UserMessage FieldWarning(std::string text, int field) {
    return {UserMessage::Kind::Warning, WarningTitle, std::move(text), field};
}

}  // namespace

std::variant<CheckedEntries, UserMessage> CheckWorksheetEntries(const WorksheetEntries& entries,
                                                                char decimalSeparator) {
    if (entries.genderSelectorEnabled && !entries.gender) {
        return UserMessage{UserMessage::Kind::Information, InformationTitle, GenderMissingMessage, -1};
    }
    CheckedEntries checked;
    const int fields = DescribeScale(entries.scale).fieldCount;
    for (int i = 0; i < fields; ++i) {
        const std::string& text = entries.fieldTexts[static_cast<std::size_t>(i)];
        if (text.empty()) continue;  // not entered
        const std::string& caption = entries.fieldCaptions[static_cast<std::size_t>(i)];
        const ParsedField parsed = ParseFieldNumber(text, caption);
        if (parsed.inputError) return FieldWarning(parsed.warning, i);
        const RangeCheck range = CheckRawScoreRange(caption, parsed.value, entries.scale, decimalSeparator);
        if (!range.inRange) return FieldWarning(range.warning, i);
        checked.entered[static_cast<std::size_t>(i)] = true;
        checked.values[static_cast<std::size_t>(i)] = parsed.value;
    }
    return checked;
}

Real IntervalLevelFromIndex(int itemIndex) {
    return itemIndex == 1 ? 90 : 95;
}

CaseResults ScoreCaseCounts(const ScaleNorms& norms, ScaleKind scale, const CheckedEntries& entries) {
    CaseResults results{};
    for (std::size_t k = 0; k < entries.entered.size(); ++k) {
        results[k].entered = norms.present[k] && entries.entered[k];
        if (results[k].entered) results[k].rawScore = TruncateRawScore(entries.values[k]);
    }
    SubscaleResult& composite = results[SlotCount - 1];
    composite.entered = norms.present[SlotCount - 1] && CompositeFormed(scale, results);
    if (composite.entered) composite.rawScore = CompositeRawScore(results);

    for (const SubscaleSlot slot : AllSlots) {
        if (results[SlotIndex(slot)].entered) ScoreSlotCounts(norms, slot, results[SlotIndex(slot)]);
    }
    return results;
}

CaseResults ScoreCase(ScaleKind scale, PatientGender gender, const CheckedEntries& entries,
                      IntervalMethod method, Real intervalLevel) {
    ScaleNorms norms;
    LoadScaleNorms(norms, scale, gender);

    CaseResults results = ScoreCaseCounts(norms, scale, entries);
    for (SubscaleResult& result : results) {
        if (result.entered)
            ApplyLimits(result, EstimateInterval(method, EngineInputOf(norms, result), intervalLevel));
    }
    return results;
}

std::variant<ComputedCase, UserMessage> Compute(const WorksheetEntries& entries,
                                                const ComputeOptions& options) {
    const auto checked = CheckWorksheetEntries(entries, options.decimalSeparator);
    if (const auto* message = std::get_if<UserMessage>(&checked)) return *message;

    ReportInput report;
    report.scale = entries.scale;
    // Male loads the male norms; no choice, like Female, the female ones.
    report.gender = entries.gender == PatientGender::Male ? PatientGender::Male : PatientGender::Female;
    report.listSummary = options.listSummary;
    report.notesCaption = options.notesCaption;
    report.notesLines = options.notesLines;
    report.results = ScoreCase(entries.scale, report.gender, std::get<CheckedEntries>(checked),
                               options.method, options.intervalLevel);

    ComputedCase computed;
    computed.reportLines = WriteResultsReport(report, options.resultsTextEmpty, options.decimalSeparator);
    computed.scored = {entries.scale, report.gender, options.method,
                       static_cast<double>(options.intervalLevel), report.results};
    return computed;
}

}  // namespace varnel
