// The normative frequency tables as constant data, one line per slot.
#pragma once

#include <cstdint>
#include <span>

#include "norms/ScaleNorms.hpp"

namespace varnel {

// Counts for every raw score from lowest upwards, the first count belonging to lowest.
struct FrequencyLine {
    SubscaleSlot slot;
    std::int32_t lowest;
    std::span<const double> counts;

    std::int32_t highest() const { return lowest + static_cast<std::int32_t>(counts.size()) - 1; }
};

struct NormTable {
    std::int32_t sampleSize;
    std::span<const FrequencyLine> lines;  // present slots only, in slot order
};

// The tables of a scale; the gender matters only for the HADS (Male: male norms, else female).
const NormTable& NormTableOf(ScaleKind scale, PatientGender gender);

}  // namespace varnel
