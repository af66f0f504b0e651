#include "scoring/ResultLine.hpp"

#include <array>

#include "format/ReportNumberFormat.hpp"

namespace varnel {
namespace {

constexpr std::size_t NumberLabelWidth = 31;
constexpr std::size_t DashLabelWidth = 35;

using SlotLabels = std::array<std::string_view, SlotCount>;
constexpr std::array<SlotLabels, ScaleCount> LabelsByScale = {{
    {" DASS Depression", " DASS Anxiety", " DASS Stress", " DASS GPD"},
    {" DASS-21 Depression", " DASS-21 Anxiety", " DASS-21 Stress", " DASS-21 GPD"},
    {" HADS Depression", " HADS Anxiety", "", " HADS GPD"},
    {" PANAS Positive Affectivity", " PANAS Negative Affectivity", "", ""},
    {" sAD Depression", " sAD Anxiety", "", " sAD GPD"},
}};

std::string Padded(std::string_view label, std::size_t width) {
    std::string text(label);
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string Blanks(std::size_t count) {
    return std::string(count, ' ');
}

}  // namespace

ResultLineForm ResultLineFormat(ScaleKind scale, int slot, const SubscaleResult& result) {
    const bool positiveAffectivity = scale == ScaleKind::Panas && slot == 1;
    const double pr = result.pr;
    if (pr > 99 || (positiveAffectivity && pr < 1)) return ResultLineForm::OneDecimal;
    return ResultLineForm::WholeNumber;
}

std::string_view ResultLabel(ScaleKind scale, int slot) {
    return LabelsByScale[static_cast<std::size_t>(scale)][static_cast<std::size_t>(slot - 1)];
}

std::string ResultLine(ScaleKind scale, int slot, const SubscaleResult& result, char decimalSeparator) {
    const std::string_view label = ResultLabel(scale, slot);
    if (!result.entered) {
        return Padded(label, DashLabelWidth) + "--" + Blanks(17) + "--" + Blanks(18) + "--" + Blanks(8) +
               "-- ";
    }
    const std::string start = Padded(label, NumberLabelWidth) + FormatInteger(result.rawScore, 6);
    const double lower = result.lower * 100;
    const double upper = result.upper * 100;
    if (ResultLineFormat(scale, slot, result) == ResultLineForm::OneDecimal) {
        return start + Blanks(13) + FormatFixed(result.pr, 8, 1, decimalSeparator) + Blanks(14) +
               FormatFixed(lower, 6, 1, decimalSeparator) + " to   " +
               FormatFixed(upper, 4, 1, decimalSeparator);
    }
    return start + Blanks(11) + FormatFixed(result.pr, 8, 0, decimalSeparator) + Blanks(14) +
           FormatFixed(lower, 6, 0, decimalSeparator) + "   to " + FormatFixed(upper, 4, 0, decimalSeparator);
}

}  // namespace varnel
