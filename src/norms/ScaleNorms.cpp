// Loading a scale's norms into the record that scoring reads.
#include "norms/ScaleNorms.hpp"

#include <algorithm>

#include "norms/NormTables.hpp"

namespace varnel {
// Refills a record that may already hold another scale: the presence flags are cleared first, so a
// slot without a line ends up absent even though its old counts and limits stay in place.
void LoadScaleNorms(ScaleNorms& norms, ScaleKind scale, PatientGender gender) {
    const NormTable& table = NormTableOf(scale, gender);
    norms.present = {};
    for (const FrequencyLine& line : table.lines) {
        const std::size_t k = SlotIndex(line.slot);
        norms.present[k] = true;
        norms.lowestScore[k] = line.lowest;
        norms.highestScore[k] = line.highest();
        // Copies into existing elements and never grows the vector, which must therefore already
        // reach the last score: three counts from lowest score 5 land at indices 5, 6 and 7.
        std::copy(line.counts.begin(), line.counts.end(), norms.frequencies[k].begin() + line.lowest);
    }
    norms.sampleSize = table.sampleSize;
}

}  // namespace varnel
