/*
 * Builds the report's wording for a scale: the summary table of the whole sample, that of one
 * group, and the messages about a missing or unknown group. Both tables share SlotLine, which
 * assembles a line from left to right and pads to each column in turn, so the pieces must be added
 * in column order. Nothing is kept between calls.
 */
#include "norms/NormsFileTexts.hpp"

#include <algorithm>
#include <cmath>

#include "format/ReportNumberFormat.hpp"
#include "format/TextWidth.hpp"

namespace varnel {
namespace {

// Where the built-in lines put each column: mean, median, SD and reliability
// end at fixed columns and the range starts at one. The label (at most 31
// characters) ends before the mean's column.
constexpr std::size_t MeanEnd = 39;
constexpr std::size_t MedianEnd = 53;
constexpr std::size_t SdEnd = 68;
// The number of characters before the range, which so begins at the 76th. The End values include a
// number's last character: a mean ends at the 39th.
constexpr std::size_t RangeStart = 75;
constexpr std::size_t ReliabilityEnd = 93;
// A group's label ("HADS Depression (FEMALES ONLY)") leaves room for a mean
// of six characters and a blank.
constexpr std::size_t GroupLabelWidth = MeanEnd - 7;

// Pads `line` with blanks to `column`, keeping at least one blank after what
// is there, so that a wide value shifts its column instead of touching the last.
void PadTo(std::string& line, std::size_t column) {
    // For column 39, a line of 10 characters gets 29 blanks and one of 39 gets a single blank. The
    // maximum is above `used`, so the unsigned subtraction cannot wrap.
    const std::size_t used = CharacterCount(line);
    line.append(std::max(column, used + 1) - used, ' ');
}

void PlaceEndingAt(std::string& line, const std::string& text, std::size_t end) {
    // size() counts bytes, so the text must be ASCII. "12.34" ending at 39 pads the line to 34;
    // the test keeps a text longer than `end` from wrapping the subtraction.
    PadTo(line, end > text.size() ? end - text.size() : 0);
    line += text;
}

std::string TwoDecimals(double value) {
    return FormatFixed(value, 0, 2, '.');
}

// Medians are whole numbers in the published tables; a half stays visible.
std::string Median(double value) {
    std::string text = TwoDecimals(value);
    // "7.50" becomes "7.5", and "10.00" becomes "10." and then "10". The decimal point shields the
    // zeros of the whole part, so the text must contain one.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string SlotLine(const ScaleDescription& scale, const SubscaleDescription& slot,
                     const SlotStatistics& stats, std::string_view labelEnd) {
    std::string line = " " + scale.title + " " + slot.name + std::string(labelEnd);
    // An absent statistic leaves its column blank without moving the later ones.
    if (stats.mean) PlaceEndingAt(line, TwoDecimals(*stats.mean), MeanEnd);
    if (stats.median) PlaceEndingAt(line, Median(*stats.median), MedianEnd);
    if (stats.sd) PlaceEndingAt(line, TwoDecimals(*stats.sd), SdEnd);
    PadTo(line, RangeStart);
    // Each end falls back separately: with no observed lowest, a lowest score of 0 and an observed
    // highest of 18, the range reads 0-18.
    line += std::to_string(stats.lowestObserved.value_or(slot.lowestScore)) + "-" +
            std::to_string(stats.highestObserved.value_or(slot.highestScore));
    if (stats.reliability) PlaceEndingAt(line, TwoDecimals(*stats.reliability), ReliabilityEnd);
    return line;
}

// A line per present slot, a blank line before the composite.
std::vector<std::string> SlotLines(const ScaleDescription& scale, const ScaleStatistics& statistics,
                                   std::string_view labelEnd) {
    std::vector<std::string> lines;
    for (const SubscaleSlot slot : AllSlots) {
        const SubscaleDescription& described = scale.slot(slot);
        if (!described.present) continue;
        if (slot == SubscaleSlot::Composite) lines.emplace_back();
        lines.push_back(SlotLine(scale, described, statistics.at(SlotIndex(slot)), labelEnd));
    }
    return lines;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

}  // namespace

std::vector<std::string> SummaryLinesFor(const ScaleDescription& scale, const ScaleStatistics& statistics,
                                         std::int64_t sampleSize) {
    std::vector<std::string> lines = SlotLines(scale, statistics, {});
    lines.insert(lines.begin(), " Summary statistics for " + scale.title +
                                    " normative sample (N= " + std::to_string(sampleSize) + ") :");
    return lines;
}

std::vector<std::string> GroupSummaryLinesFor(const ScaleDescription& scale, std::string_view groupLabel,
                                              const ScaleStatistics& statistics) {
    // One ending must fit every present slot, so that the lines of a group agree. " HADS
    // Depression (ADOLESCENTS ONLY)" has 35 characters, over the limit of 32, so the shorter "
    // (ADOLESCENTS)" is tried and fits with 30. If neither fits, the result is empty rather than a
    // table with shifted columns.
    for (const std::string_view ending : {" ONLY)", ")"}) {
        std::string labelEnd = " (" + std::string(groupLabel) + std::string(ending);
        std::transform(labelEnd.begin(), labelEnd.end(), labelEnd.begin(), [](unsigned char c) {
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        });
        const bool fits = std::all_of(AllSlots.begin(), AllSlots.end(), [&](SubscaleSlot slot) {
            const SubscaleDescription& described = scale.slot(slot);
            return !described.present ||
                   CharacterCount(" " + scale.title + " " + described.name + labelEnd) <= GroupLabelWidth;
        });
        if (!fits) continue;
        std::vector<std::string> lines = SlotLines(scale, statistics, labelEnd);
        lines.insert(lines.begin(), std::string());
        return lines;
    }
    return {};
}

std::string GroupMissingMessageFor(std::string_view groupingName, std::string_view title) {
    return "You must specify the individual's " + std::string(groupingName) + " when scoring the " +
           std::string(title);
}

std::vector<std::string> GroupNamesOf(const std::vector<NormGroup>& groups) {
    std::vector<std::string> names;
    const auto add = [&names](const std::string& name) {
        const bool listed = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return LowerAscii(n) == LowerAscii(name);
        });
        if (!listed) names.push_back(name);
    };
    // Labels go first, then codes, and a name that differs from an earlier one only in ASCII case
    // is dropped: Male (M, male) and Female (F) give Male, Female, M, F.
    for (const NormGroup& group : groups) add(group.label);
    for (const NormGroup& group : groups) {
        for (const std::string& code : group.codes) add(code);
    }
    return names;
}

std::string UnknownGroupMessageFor(std::string_view groupingName, const std::vector<NormGroup>& groups) {
    const std::vector<std::string> names = GroupNamesOf(groups);
    // {code} goes into the message literally and is not filled in here. The names follow as "Male,
    // Female, M or F", with " or " before the last one only.
    std::string message = "Unknown " + std::string(groupingName) + " \"{code}\": use ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) message += i + 1 == names.size() ? " or " : ", ";
        message += names[i];
    }
    return message;
}

}  // namespace varnel
