// The five scales: one entry each. Captions and range messages follow one
// pattern; the published texts that do not (a caption without "the", a
// message with two blanks) are held as they stand.
#include "norms/ScaleCatalogue.hpp"

#include <algorithm>

#include "norms/NormTables.hpp"

namespace varnel {
namespace {

struct SubscaleEntry {
    std::string_view name;
    std::string_view columnKey;
    std::string_view caption;  // empty: "Raw score on the <sample name> <name> scale:"
    bool lowRanksOfConcern = false;
};

struct ScaleEntry {
    ScaleKind kind;
    std::string_view key;
    std::string_view title;
    std::string_view selectorItem;  // empty: the title
    std::string_view sampleName;    // empty: the title
    bool genderSelectsNorms;
    std::array<SubscaleEntry, 3> subscales;  // in field order; an unused field has no name
    std::string_view rangeMessage;  // empty: "The valid range for <title> raw scores is from L to H  "
    std::array<std::string_view, 3> reportNote = {};
};

constexpr SubscaleEntry Composite{"GPD", "gpd", ""};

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
     ""},
    {ScaleKind::Dass21,
     "dass21",
     "DASS-21",
     "",
     "",
     false,
     {{{"Depression", "depression", ""}, {"Anxiety", "anxiety", ""}, {"Stress", "stress", ""}}},
     ""},
    {ScaleKind::Hads,
     "hads",
     "HADS",
     "",
     "",
     true,
     {{{"Depression", "depression", ""}, {"Anxiety", "anxiety", ""}, {}}},
     "The valid range for HADS raw scores is from  0 to 21  "},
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
     ""},
}};

std::string OrTitle(std::string_view text, std::string_view title) {
    return std::string(text.empty() ? title : text);
}

SubscaleDescription DescribeSlot(const SubscaleEntry& entry, const FrequencyLine& line,
                                 const std::string& sampleName, bool scoreField) {
    SubscaleDescription slot;
    slot.present = true;
    slot.name = entry.name;
    slot.columnKey = entry.columnKey;
    slot.lowRanksOfConcern = entry.lowRanksOfConcern;
    if (scoreField) {
        slot.caption = entry.caption.empty()
                           ? "Raw score on the " + sampleName + " " + std::string(entry.name) + " scale:"
                           : std::string(entry.caption);
    }
    slot.lowestScore = line.lowest;
    slot.highestScore = line.highest();
    return slot;
}

ScaleDescription Describe(const ScaleEntry& entry) {
    ScaleDescription scale;
    scale.kind = entry.kind;
    scale.key = entry.key;
    scale.title = entry.title;
    scale.selectorItem = OrTitle(entry.selectorItem, entry.title);
    scale.sampleName = OrTitle(entry.sampleName, entry.title);
    scale.genderSelectsNorms = entry.genderSelectsNorms;
    // The slots are those the norms have; the genders of a scale share them.
    for (const FrequencyLine& line : NormTableOf(entry.kind, PatientGender::Female).lines) {
        const auto index = static_cast<std::size_t>(line.slot) - 1;
        const bool scoreField = line.slot != SubscaleSlot::Composite;
        scale.subscales.at(index) = DescribeSlot(scoreField ? entry.subscales.at(index) : Composite, line,
                                                 scale.sampleName, scoreField);
    }
    scale.fieldCount = static_cast<int>(std::count_if(scale.subscales.begin(), scale.subscales.end() - 1,
                                                      [](const auto& s) { return s.present; }));
    scale.rangeMessage = entry.rangeMessage.empty()
                             ? "The valid range for " + scale.title + " raw scores is from " +
                                   std::to_string(scale.lowestRawScore()) + " to " +
                                   std::to_string(scale.highestRawScore()) + "  "
                             : std::string(entry.rangeMessage);
    for (const std::string_view line : entry.reportNote) {
        if (!line.empty()) scale.reportNote.emplace_back(line);
    }
    return scale;
}

}  // namespace

const std::array<ScaleDescription, ScaleCount>& ScaleCatalogue() {
    static const std::array<ScaleDescription, ScaleCount> catalogue = [] {
        std::array<ScaleDescription, ScaleCount> scales;
        std::transform(Entries.begin(), Entries.end(), scales.begin(), Describe);
        return scales;
    }();
    return catalogue;
}

const ScaleDescription& DescribeScale(ScaleKind scale) {
    return ScaleCatalogue().at(static_cast<std::size_t>(scale));
}

std::optional<ScaleKind> ScaleByKey(std::string_view key) {
    for (const ScaleDescription& scale : ScaleCatalogue()) {
        if (scale.key == key) return scale.kind;
    }
    return std::nullopt;
}

std::string_view GenderName(PatientGender gender) {
    return gender == PatientGender::Male ? "male" : "female";
}

std::array<std::string, 3> StartFieldCaptions() {
    const auto& slots = DescribeScale(ScaleKind::DassFull).subscales;
    return {slots[0].caption, slots[1].caption, "Raw score on full-length DASS Stress Scale:"};
}

}  // namespace varnel
