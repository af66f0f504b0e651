// The Compute command's checks and scoring, free of any window.
#include "scoring/ComputeRun.hpp"

#include "norms/InputRules.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ResultsReport.hpp"

namespace varnel {
namespace {

UserMessage FieldWarning(std::string text, int field) {
    return {UserMessage::Kind::Warning, WarningTitle, std::move(text), field};
}

}  // namespace

std::optional<UserMessage> CheckGroupChosen(const WorksheetEntries& entries) {
    // All three conditions must hold. With the selector disabled a missing group passes, and
    // NormGroupOf then settles which norms apply.
    if (entries.groupSelectorEnabled && !entries.group && !entries.scale->defaultGroup) {
        return UserMessage{UserMessage::Kind::Information, InformationTitle,
                           entries.scale->groupMissingMessage, -1};
    }
    return std::nullopt;
}

std::size_t NormGroupOf(const WorksheetEntries& entries) {
    const std::size_t group = entries.group.value_or(entries.scale->defaultGroup.value_or(0));
    // An index outside the scale's groups falls back to the first group, not to the default: with
    // two groups, a chosen 5 gives 0. The result is therefore a valid index as long as the scale
    // has at least one group.
    return group < entries.scale->groups.size() ? group : 0;
}

FieldChecks CheckScoreFields(const WorksheetEntries& entries, char decimalSeparator) {
    FieldChecks checks;
    const int fields = entries.scale->fieldCount;
    // A failing field does not stop the loop, so one bad entry leaves the others usable. The
    // worksheet arrays hold three elements and are indexed unchecked, so fieldCount must not
    // exceed 3.
    for (int i = 0; i < fields; ++i) {
        const auto field = static_cast<std::size_t>(i);
        const std::string& text = entries.fieldTexts[field];
        // An empty field is neither passed nor failed. Text of blanks alone is not empty and goes
        // on to the parser.
        if (text.empty()) continue;  // not entered
        const std::string& caption = entries.fieldCaptions[field];
        const ParsedField parsed = ParseFieldNumber(text, caption);
        if (parsed.inputError) {
            checks.failed[field] = FieldWarning(parsed.warning, i);
            continue;
        }
        const RangeCheck range =
            CheckRawScoreRange(caption, parsed.value, entries.scale->subscales.at(field), decimalSeparator);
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
    if (std::optional<UserMessage> message = CheckGroupChosen(entries)) return *message;
    FieldChecks checks = CheckScoreFields(entries, decimalSeparator);
    // Failures are stored by field index, so the leftmost failing field supplies the message. When
    // all fields are empty nothing fails, and the entries returned have none marked as entered.
    for (std::optional<UserMessage>& failure : checks.failed) {
        if (failure) return std::move(*failure);
    }
    return checks.passed;
}

Real IntervalLevelFromIndex(int itemIndex) {
    // Any index other than 1 gives 95, a negative one included.
    return itemIndex == 1 ? 90 : 95;
}

CaseResults ScoreCaseCounts(const ScaleNorms& norms, const ScaleDescription& scale,
                            const CheckedEntries& entries) {
    CaseResults results{};
    for (std::size_t k = 0; k < entries.entered.size(); ++k) {
        // A value typed for a slot the norms do not have is dropped here, even though it passed
        // the field checks.
        results[k].entered = norms.present[k] && entries.entered[k];
        if (results[k].entered) results[k].rawScore = TruncateRawScore(entries.values[k]);
    }
    SubscaleResult& composite = results[SlotCount - 1];
    // This has to follow the loop, since both the composite's rule and its raw score are worked
    // out from the subscale results just filled in.
    composite.entered = norms.present[SlotCount - 1] && CompositeFormed(scale, results);
    if (composite.entered) composite.rawScore = CompositeRawScore(results);

    // The composite already has its raw score by now, so it is scored in the same pass as the
    // subscales.
    for (const SubscaleSlot slot : AllSlots) {
        if (results[SlotIndex(slot)].entered) ScoreSlotCounts(norms, slot, results[SlotIndex(slot)]);
    }
    return results;
}

CaseResults ScoreCase(const ScaleDescription& scale, std::size_t group, const CheckedEntries& entries,
                      IntervalMethod method, Real intervalLevel) {
    const ScaleNorms& norms = scale.norms(group);

    // Counts come first because the engine input is built from each scored result. Slots that were
    // not entered skip the engine and keep their limits at 0.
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
    // A failed check ends the command here, before anything is scored or any report line is
    // written.
    if (const auto* message = std::get_if<UserMessage>(&checked)) return *message;
    return ComputeCheckedCase(entries, std::get<CheckedEntries>(checked), options);
}

// Runs no checks of its own, so it can also take the passed part of CheckScoreFields when other
// fields failed. entries.scale must not be null, as it is dereferenced.
ComputedCase ComputeCheckedCase(const WorksheetEntries& entries, const CheckedEntries& checked,
                                const ComputeOptions& options) {
    ReportInput report;
    report.scale = entries.scale;
    // The group is settled once and then used for the scoring, the report and the scored case, so
    // all three name the same norms.
    report.group = NormGroupOf(entries);
    report.listSummary = options.listSummary;
    report.notesCaption = options.notesCaption;
    report.notesLines = options.notesLines;
    // Must precede WriteResultsReport, which takes its results from report; the scored case below
    // receives the same ones.
    report.results = ScoreCase(*entries.scale, report.group, checked, options.method, options.intervalLevel);

    ComputedCase computed;
    computed.reportLines = WriteResultsReport(report, options.resultsTextEmpty, options.decimalSeparator);
    computed.scored = {entries.scale, report.group, options.method,
                       static_cast<double>(options.intervalLevel), report.results};
    return computed;
}

}  // namespace varnel
