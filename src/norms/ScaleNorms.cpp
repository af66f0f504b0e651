// Loading a scale's norms into the record that scoring reads.
#include "norms/ScaleNorms.hpp"

#include <algorithm>

#include "norms/NormTables.hpp"

namespace varnel {
namespace {

std::size_t SlotIndex(SubscaleSlot slot) {
    return static_cast<std::size_t>(slot) - 1;
}

}  // namespace

void LoadScaleNorms(ScaleNorms& norms, ScaleKind scale, PatientGender gender) {
    const NormTable& table = NormTableOf(scale, gender);
    norms.present = {};
    for (const FrequencyLine& line : table.lines) {
        const std::size_t k = SlotIndex(line.slot);
        norms.present[k] = true;
        norms.lowestScore[k] = line.lowest;
        norms.highestScore[k] = line.highest();
        std::copy(line.counts.begin(), line.counts.end(), norms.frequencies[k].begin() + line.lowest);
    }
    norms.sampleSize = table.sampleSize;
}

std::array<bool, SlotCount> PresentSlots(ScaleKind scale) {
    std::array<bool, SlotCount> present{};
    // The HADS male and female tables have the same slots.
    for (const FrequencyLine& line : NormTableOf(scale, PatientGender::Female).lines) {
        present[SlotIndex(line.slot)] = true;
    }
    return present;
}

// Every subscale field of a scale shares the range of the scale's first subscale.
std::int32_t LowestRawScore(ScaleKind scale) {
    return NormTableOf(scale, PatientGender::Female).lines.front().lowest;
}

std::int32_t HighestRawScore(ScaleKind scale) {
    return NormTableOf(scale, PatientGender::Female).lines.front().highest();
}

}  // namespace varnel
