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

std::optional<UserMessage> CheckGenderChosen(const WorksheetEntries& entries) {
    if (entries.genderSelectorEnabled && !entries.gender) {
        return UserMessage{UserMessage::Kind::Information, InformationTitle, GenderMissingMessage, -1};
    }
    return std::nullopt;
}

FieldChecks CheckScoreFields(const WorksheetEntries& entries, char decimalSeparator) {
    FieldChecks checks;
    const int fields = DescribeScale(entries.scale).fieldCount;
    for (int i = 0; i < fields; ++i) {
        const auto field = static_cast<std::size_t>(i);
        const std::string& text = entries.fieldTexts[field];
        if (text.empty()) continue;  // not entered
        const std::string& caption = entries.fieldCaptions[field];
        const ParsedField parsed = ParseFieldNumber(text, caption);
        if (parsed.inputError) {
            checks.failed[field] = FieldWarning(parsed.warning, i);
            continue;
        }
        const RangeCheck range = CheckRawScoreRange(caption, parsed.value, entries.scale, decimalSeparator);
        if (!range.inRange) {
            checks.failed[field] = FieldWarning(range.warning, i);
            continue;
        }
        checks.passed.entered[field] = true;
        checks.passed.values[field] = parsed.value;
    }
    return checks;
}

std::variant<CheckedEntries, UserMessage> CheckWorksheetEntries(const WorksheetEntries& entries,
                                                                char decimalSeparator) {
    if (std::optional<UserMessage> message = CheckGenderChosen(entries)) return *message;
    FieldChecks checks = CheckScoreFields(entries, decimalSeparator);
    for (std::optional<UserMessage>& failure : checks.failed) {
        if (failure) return std::move(*failure);
    }
    return checks.passed;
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
