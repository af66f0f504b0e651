// What each scale is, described once: every front end (the windows, the page,
// varnel-score) reads its names, fields, captions and ranges here.
#pragma once

#include <array>
#include <cstdint>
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
};

struct ScaleDescription {
    ScaleKind kind = ScaleKind::DassFull;
    std::string key;           // the command line's name: "dass21"
    std::string title;         // as reports name it: "DASS-21"
    std::string selectorItem;  // the worksheet's item: "DASS full-length"
    std::string sampleName;    // "full-length DASS", as in "the full-length DASS normative sample"
    int fieldCount = 2;        // score fields in use, one per subscale
    bool genderSelectsNorms = false;
    std::array<SubscaleDescription, SlotCount> subscales;  // by slot: slot 1 at index 0, the composite last
    std::string rangeMessage;             // ends the message of an entry outside the subscales' range
    std::vector<std::string> reportNote;  // lines the report adds below the results
    // The normative sample's summary statistics as published: a heading, then
    // a line per slot; where a gender selects the norms, the lines of each
    // gender (female, male) follow.
    std::vector<std::string> summaryLines;
    std::array<std::vector<std::string>, 2> genderSummaryLines;

    const SubscaleDescription& slot(SubscaleSlot which) const {
        return subscales.at(static_cast<std::size_t>(which) - 1);
    }
    const SubscaleDescription& composite() const { return slot(SubscaleSlot::Composite); }
    // Every subscale field shares one range.
    std::int32_t lowestRawScore() const { return subscales.front().lowestScore; }
    std::int32_t highestRawScore() const { return subscales.front().highestScore; }
};

const ScaleDescription& DescribeScale(ScaleKind scale);

// All scales in the order of the worksheet's selector.
const std::array<ScaleDescription, ScaleCount>& ScaleCatalogue();

// The scale whose key is `key` ("dass21"), if any.
std::optional<ScaleKind> ScaleByKey(std::string_view key);

// "female" or "male": how headings and files name a gender.
std::string_view GenderName(PatientGender gender);

// The captions before the user picks a scale: the full-length DASS ones, the
// third with a capital S.
std::array<std::string, 3> StartFieldCaptions();

}  // namespace varnel
