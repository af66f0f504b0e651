// The five scales: one entry each. Captions and range messages follow one
// pattern; the published texts that do not (a caption without "the", a
// message with two blanks) are held as they stand.
#include "norms/ScaleCatalogue.hpp"

#include <algorithm>
#include <span>

#include "norms/NormTables.hpp"

namespace varnel {
namespace {

// The views point at string literals, which last as long as the program. Leaving out the last
// member means low ranks are of no special concern.
struct SubscaleEntry {
    std::string_view name;
    std::string_view columnKey;
    std::string_view caption;  // empty: "Raw score on the <sample name> <name> scale:"
    bool lowRanksOfConcern = false;
};

using SummaryText = std::span<const std::string_view>;

// The constant part of a scale. Describe joins it with the frequency tables, which supply the
// slots and score ranges, and fills each text left empty from its pattern.
struct ScaleEntry {
    ScaleKind kind;
    std::string_view key;
    std::string_view title;
    std::string_view selectorItem;  // empty: the title
    std::string_view sampleName;    // empty: the title
    // True gives the scale a female and a male group, each with its own norms; false gives it one
    // unnamed group.
    bool genderSelectsNorms;
    // Looked up by slot index, so a subscale's position here must match the slot of its line in
    // the norm table. The composite has no place here; its entry is shared by the scales.
    std::array<SubscaleEntry, 3> subscales;  // in field order; an unused field has no name
    std::string_view rangeMessage;  // empty: "The valid range for <title> raw scores is from L to H  "
    SummaryText summary;
    std::array<SummaryText, 2> genderSummary = {};  // female, male: added where the gender selects the norms
    std::array<std::string_view, 3> reportNote = {};
};

// Its empty caption is never filled in, because DescribeSlot makes captions for score fields only.
constexpr SubscaleEntry Composite{"GPD", "gpd", ""};

// The summary statistics of each normative sample, printed as published and
// never computed from the frequency tables.
// The Depression figures describe the slot 2 table and the Anxiety figures the slot 1 table.
constexpr std::string_view DassFullSummary[] = {
    " Summary statistics for DASS normative sample (N= 1771) :",
    " DASS Depression                   3.56             2           5.39       0-40          0.95",
    " DASS Anxiety                      5.55             3           7.48       0-42          0.90",
    " DASS Stress                       9.27             8           8.04       0-42          0.93",
    "",
    " DASS GPD                         18.38            13          18.82       0-121         0.97",
};
constexpr std::string_view Dass21Summary[] = {
    " Summary statistics for DASS-21 normative sample (N= 2928) :",
    " DASS-21 Depression                3.18             2           4.16       0-21          0.90",
    " DASS-21 Anxiety                   2.25             1           3.34       0-21          0.84",
    " DASS-21 Stress                    5.16             4           4.44       0-21          0.89",
    "",
    " DASS-21 GPD                      10.59             7          10.61       0-63          0.94",
};
// The heading's total is the sum of the two genders: 2205 + 1617 = 3822.
constexpr std::string_view HadsSummary[] = {
    " Summary statistics for HADS normative sample (N= 3822; F=2205, M=1617) :",
    " HADS Depression                   3.71            3            3.17      0-20           0.78",
    " HADS Anxiety                      6.42            6            4.00      0-21           0.84",
    "",
    " HADS GPD                         10.13            9            6.39      0-41           0.87",
};
constexpr std::string_view PanasSummary[] = {
    " Summary statistics for PANAS normative sample (N= 2527) :",
    " PANAS Positive Affectivity        31.72          32            7.38      10-50         0.88",
    " PANAS Negative Affectivity        17.04          15            6.68      10-49         0.88",
};
// As for the DASS, Depression and Anxiety describe each other's table; the
// heading's 785 is as published (the tables hold 758).
constexpr std::string_view SadSummary[] = {
    " Summary statistics for sAD normative sample (N= 785) :",
    " sAD Depression                   1.94             1            2.62       0-16          0.85",
    " sAD Anxiety                      1.38             0            2.79       0-18          0.77",
    "",
    " sAD GPD                          3.32             1            5.00       0-33          0.88",
};
// The HADS gender lines keep their trailing blanks.
constexpr std::string_view HadsMaleSummary[] = {
    "",
    " HADS Depression (MALES ONLY)      3.58            3            2.98      0-20         ",
    " HADS Anxiety (MALES ONLY)         5.67            5            3.60      0-21           ",
    "",
    " HADS GPD (MALES ONLY)             9.26            8            5.82      0-41           ",
};
// The opening empty line sets this block off from the lines above it. Its ranges are those seen in
// this group, so they can be narrower than the pooled ones: Depression reaches 18 here and 20 in
// the summary for both genders.
constexpr std::string_view HadsFemaleSummary[] = {
    "",
    " HADS Depression (FEMALES ONLY)    3.81            3            3.30      0-18           ",
    " HADS Anxiety (FEMALES ONLY)       6.96            7            4.19      0-21           ",
    "",
    " HADS GPD (FEMALES ONLY)          10.76           10            6.70      0-38           ",
};

// The order must follow the values of ScaleKind, because BuiltInScale uses the kind as an index
// into the list made from these entries. A scale moved out of place would be returned for another
// kind.
constexpr std::array<ScaleEntry, ScaleCount> Entries = {{
    {ScaleKind::DassFull,
     "dass",
     "DASS",
     "DASS full-length",
     "full-length DASS",
     false,
     {{{"Depression", "depression", ""},
       {"Anxiety", "anxiety", "Raw score on full-length DASS Anxiety scale:"},
       {"Stress", "stress", "Raw score on full-length DASS Stress scale:"}}},
     "",
     DassFullSummary},
    {ScaleKind::Dass21,
     "dass21",
     "DASS-21",
     "",
     "",
     false,
     {{{"Depression", "depression", ""}, {"Anxiety", "anxiety", ""}, {"Stress", "stress", ""}}},
     "",
     Dass21Summary},
    {ScaleKind::Hads,
     "hads",
     "HADS",
     "",
     "",
     true,
     {{{"Depression", "depression", ""}, {"Anxiety", "anxiety", ""}, {}}},
     "The valid range for HADS raw scores is from  0 to 21  ",
     HadsSummary,
     {HadsFemaleSummary, HadsMaleSummary}},
    {ScaleKind::Panas,
     "panas",
     "PANAS",
     "",
     "",
     false,
     {{{"Positive Affectivity", "positive", "Raw score on the PANAS Positive Affect scale:", true},
       {"Negative Affectivity", "negative", "Raw score on the PANAS Negative Affect scale:"},
       {}}},
     "The valid range for PANAS raw scores is from  10 to 50  ",
     PanasSummary,
     {},
     {" Note that, unlike all the other scales covered here (including the PANAS NA scale), it is LOW scores",
      " (e.g., scores below the 5th percentile) on the Positive Affectivity scale that are liable to be the ",
      " focus of clinical concern"}},
    {ScaleKind::Sad,
     "sad",
     "sAD",
     "",
     "",
     false,
     {{{"Depression", "depression", ""}, {"Anxiety", "anxiety", ""}, {}}},
     "",
     SadSummary},
}};

// For DASS-21, whose selector item is empty, this gives "DASS-21"; for the DASS the entry's own
// "DASS full-length" stands.
std::string OrTitle(std::string_view text, std::string_view title) {
    return std::string(text.empty() ? title : text);
}

// Turns the table's lines into lists that can be indexed directly by raw score. Only slots that
// have a line are marked present.
ScaleNorms LoadNorms(const NormTable& table) {
    ScaleNorms norms;
    for (const FrequencyLine& line : table.lines) {
        const std::size_t k = SlotIndex(line.slot);
        norms.present[k] = true;
        norms.lowestScore[k] = line.lowest;
        norms.highestScore[k] = line.highest();
        // The list starts at score 0 whatever the lowest score is, and places below the lowest
        // stay 0. A line from 10 to 50 gives 51 places, with its first count at index 10. The copy
        // below does not check bounds, so the lowest score must not be negative and the counts
        // must not outnumber the scores from lowest to highest.
        norms.frequencies[k].assign(static_cast<std::size_t>(line.highest()) + 1, 0.0);
        std::copy(line.counts.begin(), line.counts.end(), norms.frequencies[k].begin() + line.lowest);
    }
    norms.sampleSize = table.sampleSize;
    return norms;
}

// Names come from the entry and the range from the frequency line, so a scale's limits follow its
// table. The range message is left for Describe, which knows the whole scale.
SubscaleDescription DescribeSlot(const SubscaleEntry& entry, const FrequencyLine& line,
                                 const std::string& sampleName, bool scoreField) {
    SubscaleDescription slot;
    slot.present = true;
    slot.name = entry.name;
    slot.columnKey = entry.columnKey;
    slot.lowRanksOfConcern = entry.lowRanksOfConcern;
    if (scoreField) {
        slot.caption =
            entry.caption.empty() ? CaptionFor(sampleName, entry.name) : std::string(entry.caption);
    }
    slot.lowestScore = line.lowest;
    slot.highestScore = line.highest();
    return slot;
}

// Copies the views into strings the description owns.
std::vector<std::string> Lines(std::span<const std::string_view> lines) {
    return {lines.begin(), lines.end()};
}

// The steps depend on each other: captions need the sample name, the field count needs the slots,
// and the shared range message needs the title and the first slot's range. Slots are therefore
// described after the names and before the count and the message.
ScaleDescription Describe(const ScaleEntry& entry) {
    ScaleDescription scale;
    scale.builtIn = entry.kind;
    scale.key = entry.key;
    scale.title = entry.title;
    scale.selectorItem = OrTitle(entry.selectorItem, entry.title);
    scale.sampleName = OrTitle(entry.sampleName, entry.title);
    // The slots are those the norms have; the genders of a scale share them.
    for (const FrequencyLine& line : NormTableOf(entry.kind, PatientGender::Female).lines) {
        const auto index = SlotIndex(line.slot);
        const bool scoreField = line.slot != SubscaleSlot::Composite;
        // The composite must be kept from indexing the entry's subscales, which hold score fields
        // only.
        scale.subscales.at(index) = DescribeSlot(scoreField ? entry.subscales.at(index) : Composite, line,
                                                 scale.sampleName, scoreField);
    }
    // The last element is the composite, which is not a field to fill in, so the count stops
    // before it. A scale with two subscales and a composite has a field count of 2.
    scale.fieldCount = static_cast<int>(std::count_if(scale.subscales.begin(), scale.subscales.end() - 1,
                                                      [](const auto& s) { return s.present; }));
    // Every field of a built-in scale shares one range and one message.
    const std::string rangeMessage = entry.rangeMessage.empty()
                                         ? RangeMessageFor(scale.title, scale.subscales.front().lowestScore,
                                                           scale.subscales.front().highestScore)
                                         : std::string(entry.rangeMessage);
    // Absent slots keep an empty message. The text was built from the first slot's limits, so a
    // scale relying on the generated message needs that slot present and its fields alike in
    // range.
    for (std::size_t k = 0; k < FieldCount; ++k) {
        if (scale.subscales.at(k).present) scale.subscales.at(k).rangeMessage = rangeMessage;
    }
    scale.summaryLines = Lines(entry.summary);
    for (const std::string_view line : entry.reportNote) {
        // Unused places in the fixed array are empty and are dropped, so a scale without a note
        // ends up with an empty list and not three blank lines.
        if (!line.empty()) scale.reportNote.emplace_back(line);
    }
    if (entry.genderSelectsNorms) {
        scale.groupingName = "gender";
        // This order fixes the group indexes: female is 0 and male is 1, which is what groupNamed
        // returns for them.
        for (const PatientGender gender : {PatientGender::Female, PatientGender::Male}) {
            NormGroup group;
            group.label = GenderName(gender);
            // The codes are the full word and its first letter: "female" and "f", or "male" and
            // "m". The label has to be set first.
            group.codes = {group.label, group.label.substr(0, 1)};
            group.sampleName = group.label + "s";
            group.norms = LoadNorms(NormTableOf(entry.kind, gender));
            // The gender's numeric value picks the text, so the pair in the entry must stay in the
            // order of the enumeration.
            group.summaryLines = Lines(entry.genderSummary.at(static_cast<std::size_t>(gender)));
            scale.groups.push_back(std::move(group));
        }
        scale.groupMissingMessage =
            "You must specify the individual's gender when scoring the " + scale.title;
        // The placeholder stays in the stored text; unknownGroupText puts the rejected code in its
        // place.
        scale.unknownGroupMessage = "Unknown gender \"{code}\": use female, male, f or m";
    } else {
        // This group has no label or codes, so groupNamed cannot find it; callers reach it by its
        // position, 0. The female argument below merely selects a table, which then serves
        // everyone.
        NormGroup whole;
        whole.norms = LoadNorms(NormTableOf(entry.kind, PatientGender::Female));
        scale.groups.push_back(std::move(whole));
    }
    return scale;
}

// Strips blanks and tabs at both ends and lowers A to Z, so " F" and "f" compare equal. Other
// bytes pass unchanged, which keeps UTF-8 letters whole but leaves their case significant.
std::string LowerTrimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // Text of nothing but blanks must leave here, since substr throws when given npos as its
    // start.
    if (first == std::string_view::npos) return {};
    // For " Male " the first kept position is 1 and the last is 4, so the length is 4 - 1 + 1 = 4.
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

}  // namespace

// Gives the index of the first group whose label or code matches, ignoring ASCII case and outer
// blanks. Groups are tried in order, each label before its codes, so an earlier group's code wins
// over a later group's equal label.
std::optional<std::size_t> ScaleDescription::groupNamed(std::string_view text) const {
    const std::string wanted = LowerTrimmed(text);
    // Without this, blank input would match a group whose label is empty.
    if (wanted.empty()) return std::nullopt;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (LowerTrimmed(groups[g].label) == wanted) return g;
        for (const std::string& code : groups[g].codes) {
            if (LowerTrimmed(code) == wanted) return g;
        }
    }
    return std::nullopt;
}

// Replaces the first placeholder only, and a message without one comes back unchanged. The
// inserted code is not searched again, so a code that itself reads "{code}" is shown as typed.
std::string ScaleDescription::unknownGroupText(std::string_view code) const {
    std::string text = unknownGroupMessage;
    constexpr std::string_view Placeholder = "{code}";
    const auto at = text.find(Placeholder);
    if (at != std::string::npos) text.replace(at, Placeholder.size(), code);
    return text;
}

// The scales are described once, on the first call, and every later call returns the same array.
// Initialising a local static is thread-safe, and the descriptions are const, so they can be
// shared without copying.
const std::array<SharedScale, ScaleCount>& ScaleCatalogue() {
    static const std::array<SharedScale, ScaleCount> Described = [] {
        std::array<SharedScale, ScaleCount> scales;
        std::transform(Entries.begin(), Entries.end(), scales.begin(), [](const ScaleEntry& entry) {
            return std::make_shared<const ScaleDescription>(Describe(entry));
        });
        return scales;
    }();
    return Described;
}

// The kind's value is the position in the catalogue; a value outside it throws.
const SharedScale& BuiltInScale(ScaleKind scale) {
    return ScaleCatalogue().at(static_cast<std::size_t>(scale));
}

const ScaleDescription& DescribeScale(ScaleKind scale) {
    return *BuiltInScale(scale);
}

// The match is exact and case matters: "dass" finds a scale and "DASS" does not.
std::optional<ScaleKind> ScaleByKey(std::string_view key) {
    for (const SharedScale& scale : ScaleCatalogue()) {
        if (scale->key == key) return scale->builtIn;
    }
    return std::nullopt;
}

// These words also become the labels of the gender groups, and their first letters the codes, so
// changing one changes what input is accepted.
std::string_view GenderName(PatientGender gender) {
    return gender == PatientGender::Male ? "male" : "female";
}

// The third caption is spelled out because it differs from the catalogue's: "Scale" has a capital
// here.
std::array<std::string, 3> StartFieldCaptions() {
    const auto& slots = DescribeScale(ScaleKind::DassFull).subscales;
    return {slots[0].caption, slots[1].caption, "Raw score on full-length DASS Stress Scale:"};
}

// The two blanks at the end belong to the message. For "DASS-21", 0 and 21 it reads "The valid
// range for DASS-21 raw scores is from 0 to 21  ".
std::string RangeMessageFor(std::string_view title, std::int32_t lowest, std::int32_t highest) {
    return "The valid range for " + std::string(title) + " raw scores is from " + std::to_string(lowest) +
           " to " + std::to_string(highest) + "  ";
}

// "full-length DASS" and "Depression" give "Raw score on the full-length DASS Depression scale:".
std::string CaptionFor(std::string_view sampleName, std::string_view subscaleName) {
    return "Raw score on the " + std::string(sampleName) + " " + std::string(subscaleName) + " scale:";
}

}  // namespace varnel
