#include "scoring/ProfileChart.hpp"

#include <array>

#include "format/ReportNumberFormat.hpp"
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

constexpr std::array<const char*, ScaleCount> ScaleNames = {"DASS", "DASS-21", "HADS", "PANAS", "sAD"};
constexpr std::array<const char*, ScaleCount> NormNames = {
    "full-length DASS normative sample", "DASS-21 normative sample", "HADS normative sample",
    "PANAS normative sample", "sAD normative sample"};
constexpr std::array<const char*, 3> MethodNames = {"Bayesian method", "classical (frequentist) method",
                                                    "classical (frequentist) method, mid-p variant"};

// The report's label without its leading blank and scale name: the caption names the scale.
std::string RowName(ScaleKind scale, int slot) {
    const std::string_view label = ResultLabel(scale, slot);
    return std::string(label.substr(label.find(' ', 1) + 1));
}

std::string NormsText(ScaleKind scale, PatientGender gender) {
    std::string text = NormNames[static_cast<std::size_t>(scale)];
    if (scale == ScaleKind::Hads) text += gender == PatientGender::Male ? ", males" : ", females";
    return text;
}

std::string LevelText(double level, char decimalSeparator) {
    return FormatFixed(level, 0, 0, decimalSeparator);
}

ProfileRow MakeRow(ScaleKind scale, int slot, const SubscaleResult& result, char decimalSeparator) {
    ProfileRow row;
    row.name = RowName(scale, slot);
    row.entered = result.entered;
    if (!result.entered) return row;
    // The report's own rule and helper, so every number reads as in the report.
    const int decimals = ResultLineFormat(scale, slot, result) == ResultLineForm::OneDecimal ? 1 : 0;
    const double lower = result.lower * 100;
    const double upper = result.upper * 100;
    row.rawScore = FormatInteger(result.rawScore, 0);
    row.pr = FormatFixed(result.pr, 0, decimals, decimalSeparator);
    row.lower = FormatFixed(lower, 0, decimals, decimalSeparator);
    row.upper = FormatFixed(upper, 0, decimals, decimalSeparator);
    row.prMark = ProfileAxisMark(result.pr);
    row.lowerMark = ProfileAxisMark(lower);
    row.upperMark = ProfileAxisMark(upper);
    return row;
}

}  // namespace

ProfileChart MakeProfileChart(const ScoredCase& scoredCase, char decimalSeparator) {
    const std::string level = LevelText(scoredCase.intervalLevel, decimalSeparator);
    ProfileChart chart;
    chart.scaleName = ScaleNames[static_cast<std::size_t>(scoredCase.scale)];
    chart.caption = chart.scaleName + " profile against the " +
                    NormsText(scoredCase.scale, scoredCase.gender) + ": percentile ranks with " + level +
                    "% interval estimates, " + MethodNames[static_cast<std::size_t>(scoredCase.method)];
    chart.intervalHeading = level + "% interval";
    chart.axisMin = ProfileAxisMark(0).position;
    chart.axisMax = ProfileAxisMark(100).position;
    for (const TickPercent& tick : TickPercents) {
        chart.ticks.push_back({FormatFixed(tick.percent, 0, tick.decimals, decimalSeparator),
                               ProfileAxisMark(tick.percent).position});
    }
    const std::array<bool, SlotCount> present = PresentSlots(scoredCase.scale);
    for (int slot = 1; slot <= SlotCount; ++slot) {
        const auto index = static_cast<std::size_t>(slot - 1);
        if (present[index])
            chart.rows.push_back(
                MakeRow(scoredCase.scale, slot, scoredCase.results[index], decimalSeparator));
    }
    return chart;
}

}  // namespace varnel
