// The normative frequency tables of a scale, as scoring reads them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnel {

// Item order of the worksheet's scale selector: the scales built into the program.
enum class ScaleKind { DassFull = 0, Dass21 = 1, Hads = 2, Panas = 3, Sad = 4 };
inline constexpr int ScaleCount = 5;

// Item order of the worksheet's gender selector, which is also the order of
// the HADS's normative groups.
enum class PatientGender { Female = 0, Male = 1 };
// The HADS's normative group of a gender.
constexpr std::size_t GenderGroup(PatientGender gender) {
    return static_cast<std::size_t>(gender);
}

// Slots 1 to 3 are the subscales of score fields 1 to 3, slot 4 the composite.
enum class SubscaleSlot { First = 1, Second = 2, Third = 3, Composite = 4 };
inline constexpr int SlotCount = 4;
inline constexpr int FieldCount = 3;
inline constexpr std::array<SubscaleSlot, SlotCount> AllSlots = {
    SubscaleSlot::First, SubscaleSlot::Second, SubscaleSlot::Third, SubscaleSlot::Composite};
// Arrays with one element per slot hold slot 1 first.
constexpr std::size_t SlotIndex(SubscaleSlot slot) {
    return static_cast<std::size_t>(slot) - 1;
}

// The normative data of one group of a scale's sample (the HADS has one per
// gender, the other built-in scales one). Arrays are indexed by slot number
// minus one; each slot's frequencies by the raw score itself, from 0 to the
// slot's highest score (counts below its lowest are 0).
struct ScaleNorms {
    std::array<std::vector<double>, SlotCount> frequencies;
    std::array<std::int32_t, SlotCount> lowestScore{};
    std::array<std::int32_t, SlotCount> highestScore{};
    std::int32_t sampleSize = 0;
    std::array<bool, SlotCount> present{};

    double countAt(SubscaleSlot slot, std::int32_t rawScore) const {
        const auto& counts = frequencies[SlotIndex(slot)];
        const auto index = static_cast<std::size_t>(rawScore);
        return rawScore >= 0 && index < counts.size() ? counts[index] : 0;
    }
};

}  // namespace varnel
