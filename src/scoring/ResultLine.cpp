/*
 * Builds the report's fixed-width line for one slot and decides whether its percentages carry a
 * decimal. ResultLine pads the label, then appends dashes or numbers in the form ResultLineFormat
 * picks. The profile chart uses the same choice, so changing it alters both outputs.
 */
#include "scoring/ResultLine.hpp"

#include <array>

#include "format/ReportNumberFormat.hpp"
#include "format/TextWidth.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {
namespace {

constexpr std::size_t NumberLabelWidth = 31;
// Four more than for numbers, so the two dashes end where the six-wide raw score does: 35 + 2 = 31
// + 6.
constexpr std::size_t DashLabelWidth = 35;

std::string Blanks(std::size_t count) {
    return std::string(count, ' ');
}

}  // namespace

ResultLineForm ResultLineFormat(const ScaleDescription& scale, SubscaleSlot slot,
                                const SubscaleResult& result) {
    // With N = 1000, 995 below and 2 at, the PR is 99.6: the whole-number form would print 100.
    // Exactly 99 stays whole.
    const bool nearTheTop = ComparePercentileRank(result, 99) > 0;
    const bool lowOfConcern = scale.slot(slot).lowRanksOfConcern && ComparePercentileRank(result, 1) < 0;
    return nearTheTop || lowOfConcern ? ResultLineForm::OneDecimal : ResultLineForm::WholeNumber;
}

std::string ResultLabel(const ScaleDescription& scale, SubscaleSlot slot) {
    return " " + scale.title + " " + scale.slot(slot).name;
}

std::string ResultLine(const ScaleDescription& scale, SubscaleSlot slot, const SubscaleResult& result,
                       char decimalSeparator) {
    const std::string label = ResultLabel(scale, slot);
    if (!result.entered) {
        return PaddedToWidth(label, DashLabelWidth) + "--" + Blanks(17) + "--" + Blanks(18) + "--" +
               Blanks(8) + "-- ";
    }
    const std::string start = PaddedToWidth(label, NumberLabelWidth) + FormatInteger(result.rawScore, 6);
    const double lower = result.lowerProportion * 100;
    const double upper = result.upperProportion * 100;
    if (ResultLineFormat(scale, slot, result) == ResultLineForm::OneDecimal) {
        // Two more blanks than in the whole-number form leave room for the point and decimal, so
        // units digits line up: the PR's units end at column 56 in both forms.
        return start + Blanks(13) + PercentileRankText(result, 8, 1, decimalSeparator) + Blanks(14) +
               FormatFixed(lower, 6, 1, decimalSeparator) + " to   " +
               FormatFixed(upper, 4, 1, decimalSeparator);
    }
    return start + Blanks(11) + PercentileRankText(result, 8, 0, decimalSeparator) + Blanks(14) +
           FormatFixed(lower, 6, 0, decimalSeparator) + "   to " + FormatFixed(upper, 4, 0, decimalSeparator);
}

}  // namespace varnel
