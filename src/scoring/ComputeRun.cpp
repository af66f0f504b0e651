// The Compute command's checks and scoring, free of any window.
#include "scoring/ComputeRun.hpp"

#include "norms/InputRules.hpp"

namespace varnel {
namespace {

constexpr const char* GenderMissingMessage = "You must specify the individual's gender when scoring the HADS";

bool HasThirdField(ScaleKind scale) {
    return scale == ScaleKind::DassFull || scale == ScaleKind::Dass21;
}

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
    const int fields = HasThirdField(entries.scale) ? 3 : 2;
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

    for (std::size_t k = 0; k < results.size(); ++k) {
        if (results[k].entered) ScoreSlotCounts(norms, static_cast<int>(k) + 1, results[k]);
    }
    return results;
}

void ScoreSlotCounts(const ScaleNorms& norms, int slot, SubscaleResult& result) {
    const SubscaleScore score = ScoreSubscale(norms, static_cast<SubscaleSlot>(slot), result.rawScore);
    result.countBelow = score.countBelow;
    result.countAt = score.countAt;
    result.pr = score.pr;
}

CaseResults ScoreCase(ScaleKind scale, PatientGender gender, const CheckedEntries& entries,
                      IntervalMethod method, Real intervalLevel) {
    ScaleNorms norms;
    LoadScaleNorms(norms, scale, gender);

    CaseResults results = ScoreCaseCounts(norms, scale, entries);
    for (SubscaleResult& result : results) {
        if (!result.entered) continue;
        const EngineInput input{static_cast<Real>(norms.sampleSize), result.countBelow, result.countAt};
        const IntervalLimits limits = EstimateInterval(method, input, intervalLevel);
        result.lower = static_cast<double>(limits.lower);
        result.upper = static_cast<double>(limits.upper);
    }
    return results;
}

}  // namespace varnel
