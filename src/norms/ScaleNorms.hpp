// The scale catalogue and the normative frequency tables built into the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnel {

// Item order of the worksheet's scale selector.
enum class ScaleKind { DassFull = 0, Dass21 = 1, Hads = 2, Panas = 3, Sad = 4 };
inline constexpr int ScaleCount = 5;

// Item order of the worksheet's gender selector.
enum class PatientGender { Female = 0, Male = 1 };

// Slots 1 to 3 are the subscales of score fields 1 to 3, slot 4 the composite GPD.
enum class SubscaleSlot { First = 1, Second = 2, Third = 3, Composite = 4 };
inline constexpr int SlotCount = 4;
inline constexpr std::array<SubscaleSlot, SlotCount> AllSlots = {
    SubscaleSlot::First, SubscaleSlot::Second, SubscaleSlot::Third, SubscaleSlot::Composite};
// Arrays with one element per slot hold slot 1 first.
constexpr std::size_t SlotIndex(SubscaleSlot slot) {
    return static_cast<std::size_t>(slot) - 1;
}
inline constexpr int FrequencyCapacity = 151;  // raw scores 0 to 150

// The normative data of one scale (and, for the HADS, one gender).
// Arrays are indexed by slot number minus one; Frequencies by the raw score itself.
struct ScaleNorms {
    std::array<std::array<double, FrequencyCapacity>, SlotCount> frequencies{};
    std::array<std::int32_t, SlotCount> lowestScore{};
    std::array<std::int32_t, SlotCount> highestScore{};
    std::int32_t sampleSize = 0;
    std::array<bool, SlotCount> present{};
};

// Fills norms with the tables of the scale. Only the HADS depends on the gender:
// Male loads the male tables, anything else the female ones.
void LoadScaleNorms(ScaleNorms& norms, ScaleKind scale, PatientGender gender);

}  // namespace varnel
