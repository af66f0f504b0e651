/*
 * Turns a scored case into the texts and axis positions that a percentile chart needs.
 * MakeProfileChart writes the caption, places the ticks and asks MakeRow for a row per slot
 * present in the scale. MakeRow takes its texts from the report's formatting helpers and its marks
 * from ProfileAxisMark, so texts are rounded while marks are not.
 */
#include "scoring/ProfileChart.hpp"

#include <array>

#include "format/ReportNumberFormat.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ResultLine.hpp"

namespace varnel {
namespace {

struct TickPercent {
    double percent;
    int decimals;
};
constexpr std::array<TickPercent, 13> TickPercents = {{
    {0.1, 1},
    {1, 0},
    {2, 0},
    {5, 0},
    {10, 0},
    {25, 0},
    {50, 0},
    {75, 0},
    {90, 0},
    {95, 0},
    {98, 0},
    {99, 0},
    {99.9, 1},
}};

// Indexed by the numeric value of the interval method, so the order must follow that enumeration.
constexpr std::array<const char*, 3> MethodNames = {"Bayesian method", "classical (frequentist) method",
                                                    "classical (frequentist) method, mid-p variant"};

std::string NormsText(const ScaleDescription& scale, std::size_t group) {
    std::string text = scale.sampleName + " normative sample";
    // The group is looked up, with at() checking its range, only when it selects the norms;
    // otherwise its value has no effect here.
    if (scale.groupSelectsNorms()) text += ", " + scale.groups.at(group).sampleName;
    return text;
}

std::string LevelText(double level, char decimalSeparator) {
    return FormatFixed(level, 0, 0, decimalSeparator);
}

ProfileRow MakeRow(const ScoredCase& scoredCase, SubscaleSlot slot, char decimalSeparator) {
    const SubscaleResult& result = scoredCase.results[SlotIndex(slot)];
    ProfileRow row;
    // The caption names the scale.
    row.name = scoredCase.scale->slot(slot).name;
    row.entered = result.entered;
    // The texts stay empty and the marks keep position 0, which is also the place of 50 percent,
    // so entered must be tested before a mark is used.
    if (!result.entered) return row;
    // The report's own rule and helper, so every number reads as in the report.
    const int decimals =
        ResultLineFormat(*scoredCase.scale, slot, result) == ResultLineForm::OneDecimal ? 1 : 0;
    const double lower = result.lowerProportion * 100;
    const double upper = result.upperProportion * 100;
    row.rawScore = FormatInteger(result.rawScore, 0);
    row.pr = PercentileRankText(result, 0, decimals, decimalSeparator);
    row.lower = FormatFixed(lower, 0, decimals, decimalSeparator);
    row.upper = FormatFixed(upper, 0, decimals, decimalSeparator);
    // Marks use unrounded values: a PR of 99.97 reads 100.0 but sits at the 99.95 end with beyond
    // set.
    row.prMark = ProfileAxisMark(result.prPercent);
    row.lowerMark = ProfileAxisMark(lower);
    row.upperMark = ProfileAxisMark(upper);
    return row;
}

}  // namespace

ProfileChart MakeProfileChart(const ScoredCase& scoredCase, char decimalSeparator) {
    const std::string level = LevelText(scoredCase.intervalLevel, decimalSeparator);
    ProfileChart chart;
    chart.scaleName = scoredCase.scale->title;
    chart.caption = chart.scaleName + " profile against the " +
                    NormsText(*scoredCase.scale, scoredCase.group) + ": percentile ranks with " + level +
                    "% interval estimates, " + MethodNames[static_cast<std::size_t>(scoredCase.method)];
    chart.intervalHeading = level + "% interval";
    // 0 and 100 lie outside the axis, so these calls return its ends, the quantiles of 0.05 and
    // 99.95 percent.
    chart.axisMin = ProfileAxisMark(0).position;
    chart.axisMax = ProfileAxisMark(100).position;
    for (const TickPercent& tick : TickPercents) {
        chart.ticks.push_back({FormatFixed(tick.percent, 0, tick.decimals, decimalSeparator),
                               ProfileAxisMark(tick.percent).position});
    }
    const ScaleDescription& scale = *scoredCase.scale;
    for (const SubscaleSlot slot : AllSlots) {
        // A slot that is present but not entered still gets its row.
        if (scale.slot(slot).present) chart.rows.push_back(MakeRow(scoredCase, slot, decimalSeparator));
    }
    return chart;
}

}  // namespace varnel
