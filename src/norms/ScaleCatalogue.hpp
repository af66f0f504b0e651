// What each scale is, described once: every front end (the windows, the page,
// varnel-score, the R and Python packages) reads its names, fields, captions,
// ranges and normative tables here. The five built-in scales are described by
// the program; a norms file describes a scale of the user's own in the same form.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "norms/ScaleNorms.hpp"

namespace varnel {

// One slot of a scale: a subscale typed into a score field, or the composite.
struct SubscaleDescription {
    bool present = false;
    std::string name;       // as the report names it: "Depression", "Positive Affectivity", "GPD"
    std::string columnKey;  // its column in study files and tables: "depression", "positive", "gpd"
    std::string caption;    // the score field's caption; empty for the composite
    // Low scores are the ones of clinical concern: ranks below 1 get a decimal.
    bool lowRanksOfConcern = false;
    std::int32_t lowestScore = 0;
    std::int32_t highestScore = 0;
    // Ends the message of an entry outside the range; empty for the composite.
    std::string rangeMessage;
};

// One group of the normative sample: the HADS has its women and its men, a
// scale without groups one group with no label.
struct NormGroup {
    std::string label;               // "female": how headings, options and messages name the group
    std::vector<std::string> codes;  // what a study's group column holds for it, matched regardless of case
    std::string sampleName;          // "females", as in "the HADS normative sample, females"
    ScaleNorms norms;
    std::vector<std::string> summaryLines;  // the report lists them after the scale's summary lines
};

struct ScaleDescription {
    std::optional<ScaleKind> builtIn;  // empty for a scale read from a norms file
    std::string key;                   // the command line's name: "dass21"
    std::string title;                 // as reports name it: "DASS-21"
    std::string selectorItem;          // the worksheet's item: "DASS full-length"
    std::string sampleName;            // "full-length DASS", as in "the full-length DASS normative sample"
    int fieldCount = 2;                // score fields in use, one per subscale
    std::array<SubscaleDescription, SlotCount> subscales;  // by slot: slot 1 at index 0, the composite last
    std::vector<std::string> reportNote;                   // lines the report adds below the results
    // The normative sample's summary statistics as the report lists them: a
    // heading, then a line per slot (each group's own lines follow).
    std::vector<std::string> summaryLines;
    // The sample size the published statistics name, where it differs from
    // the counts' sum (the sAD's 785 against its tables' 758); 0 otherwise.
    std::int64_t publishedSampleSize = 0;
    std::vector<std::string> citation;  // where the norms were published; printed below the results

    // The normative groups. Where there are several, each case names one.
    std::string groupingName;  // "gender"; empty for one group
    std::vector<NormGroup> groups;
    std::optional<std::size_t> defaultGroup;  // the group of a case that names none
    std::string groupMissingMessage;          // a case names no group and there is no default
    std::string unknownGroupMessage;          // a code that names no group; "{code}" stands for it

    const SubscaleDescription& slot(SubscaleSlot which) const { return subscales.at(SlotIndex(which)); }
    const SubscaleDescription& composite() const { return slot(SubscaleSlot::Composite); }
    bool groupSelectsNorms() const { return groups.size() > 1; }
    const ScaleNorms& norms(std::size_t group) const { return groups.at(group).norms; }
    // The group named by a label or one of its codes, regardless of case and surrounding blanks.
    std::optional<std::size_t> groupNamed(std::string_view text) const;
    // The message for a code that names no group.
    std::string unknownGroupText(std::string_view code) const;
};

using SharedScale = std::shared_ptr<const ScaleDescription>;

// A built-in scale.
const ScaleDescription& DescribeScale(ScaleKind scale);
const SharedScale& BuiltInScale(ScaleKind scale);

// All built-in scales in the order of the worksheet's selector.
const std::array<SharedScale, ScaleCount>& ScaleCatalogue();

// The built-in scale whose key is `key` ("dass21"), if any.
std::optional<ScaleKind> ScaleByKey(std::string_view key);

// "female" or "male": how headings and files name a gender.
std::string_view GenderName(PatientGender gender);

// The captions before the user picks a scale: the full-length DASS ones, the
// third with a capital S.
std::array<std::string, 3> StartFieldCaptions();

// The message ending an out-of-range entry, as the program words it where a
// scale gives none: "The valid range for DASS-21 raw scores is from 0 to 21  ".
std::string RangeMessageFor(std::string_view title, std::int32_t lowest, std::int32_t highest);

// The score field's caption where a scale gives none:
// "Raw score on the DASS-21 Depression scale:".
std::string CaptionFor(std::string_view sampleName, std::string_view subscaleName);

// The most characters of a scale's title, a blank and a subscale's name that
// the report's label column holds.
inline constexpr std::size_t ReportLabelWidth = 30;

}  // namespace varnel
