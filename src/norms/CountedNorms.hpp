// A norms file as counted from a sample: the scale's shape, each group's
// counts and the whole sample's statistics, with no text the reader
// generates (captions, range messages, the summary of the whole sample), so
// that a built file holds only what the sample and the user gave.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "norms/NormsFileTexts.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {

// One group of the sample; label and codes stay empty for a sample of one group.
struct CountedGroup {
    std::string label;
    std::vector<std::string> codes;  // the stored codes whose labels name the group ("1" for "Female")
    std::int64_t sampleSize = 0;
    std::array<std::vector<std::int64_t>, SlotCount> counts;  // by slot, from its lowest score up
    std::vector<std::string> summaryLines;                    // the group's own lines; none for one group
};

struct CountedNorms {
    // key, title, fieldCount and the present slots' name, columnKey, range and
    // lowRanksOfConcern; groupingName where there are groups. Other texts
    // are left to the reader.
    ScaleDescription shape;
    std::vector<CountedGroup> groups;
    ScaleStatistics statistics;  // the whole sample's, by slot
};

// The counted norms as a norms file, laid out as WriteNormsFile lays one out.
std::string WriteCountedNorms(const CountedNorms& norms);

}  // namespace varnel
