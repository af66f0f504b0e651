// The normative samples' frequency tables, typed as printed with the norms.
#include "norms/NormTables.hpp"

namespace varnel {
namespace {

// DASS full-length
// Slot 1, Depression, scores 0 to 42
constexpr double DassFullDepressionCounts[] = {
    399, 249, 197, 151, 116, 82, 89, 62, 52, 49, 32, 37, 26, 15, 21, 28, 18, 11, 14, 11, 9, 9,
    10,  10,  5,   7,   5,   6,  3,  6,  6,  2,  3,  5,  6,  1,  5,  2,  1,  2,  3,  2,  4,
};
// Slot 2, Anxiety, scores 0 to 42
constexpr double DassFullAnxietyCounts[] = {
    533, 327, 199, 152, 119, 82, 75, 52, 39, 32, 16, 17, 15, 14, 6, 10, 8, 7, 5, 6, 7, 12,
    7,   3,   3,   6,   2,   1,  2,  1,  2,  2,  2,  2,  1,  2,  0, 0,  0, 1, 1, 0, 0,
};
// Slot 3, Stress, scores 0 to 42
constexpr double DassFullStressCounts[] = {
    145, 102, 93, 116, 122, 111, 98, 96, 99, 96, 85, 65, 78, 62, 52, 48, 37, 35, 29, 22, 21, 14,
    8,   19,  9,  12,  10,  7,   10, 11, 10, 1,  9,  4,  7,  5,  4,  6,  2,  3,  3,  2,  3,
};
// Slot 4, GPD, scores 0 to 126
constexpr double DassFullGpdCounts[] = {
    85, 53, 74, 64, 76, 74, 66, 70, 59, 60, 59, 55, 64, 54, 60, 37, 51, 35, 41, 32, 36, 34, 41, 39, 33, 22,
    20, 15, 28, 17, 18, 22, 20, 9,  8,  16, 14, 10, 3,  14, 11, 11, 3,  7,  2,  7,  7,  8,  4,  4,  2,  2,
    2,  7,  2,  4,  3,  4,  3,  0,  3,  1,  2,  10, 5,  2,  1,  5,  3,  0,  3,  1,  4,  4,  4,  2,  0,  1,
    2,  3,  1,  1,  2,  1,  1,  3,  1,  2,  1,  1,  3,  0,  0,  2,  0,  0,  1,  0,  1,  0,  0,  0,  1,  1,
    1,  1,  1,  1,  2,  0,  0,  0,  1,  0,  0,  1,  1,  0,  0,  0,  0,  2,  0,  0,  0,  0,  0,
};

// DASS-21
// Slot 1, Depression, scores 0 to 21
constexpr double Dass21DepressionCounts[] = {
    948, 473, 337, 251, 187, 147, 123, 85, 62, 50, 44, 38, 33, 28, 26, 21, 21, 15, 12, 10, 6, 11,
};
// Slot 2, Anxiety, scores 0 to 21
constexpr double Dass21AnxietyCounts[] = {
    1147, 585, 342, 250, 142, 94, 87, 44, 53, 33, 27, 27, 19, 19, 17, 11, 11, 8, 6, 1, 3, 2,
};
// Slot 3, Stress, scores 0 to 21
constexpr double Dass21StressCounts[] = {
    396, 253, 310, 293, 269, 275, 240, 203, 125, 117, 77, 83, 50, 53, 41, 39, 26, 22, 25, 10, 12, 9,
};
// Slot 4, GPD, scores 0 to 63
constexpr double Dass21GpdCounts[] = {
    237, 165, 209, 199, 181, 164, 164, 155, 139, 125, 125, 106, 82, 79, 84, 69, 63, 44, 49, 35, 30, 24,
    37,  29,  33,  23,  18,  19,  22,  16,  19,  16,  13,  10,  8,  12, 8,  14, 5,  10, 5,  9,  13, 9,
    8,   2,   4,   4,   7,   1,   2,   0,   5,   2,   3,   5,   2,  2,  0,  0,  3,  1,  0,  1,
};

// HADS, females
// Slot 1, Depression, scores 0 to 21
constexpr double HadsFemaleDepressionCounts[] = {
    240, 396, 355, 265, 202, 185, 144, 108, 94, 66, 48, 37, 15, 17, 9, 12, 5, 6, 1, 0, 0, 0,
};
// Slot 2, Anxiety, scores 0 to 21
constexpr double HadsFemaleAnxietyCounts[] = {
    66, 105, 155, 174, 202, 196, 183, 222, 182, 164, 144, 97, 71, 65, 59, 31, 32, 24, 20, 7, 4, 2,
};
// Slot 4, GPD, scores 0 to 42
constexpr double HadsFemaleGpdCounts[] = {
    32, 46, 93, 107, 115, 121, 147, 147, 129, 138, 137, 120, 109, 105, 93, 86, 78, 71, 36, 50, 41, 41,
    30, 14, 24, 22,  10,  16,  13,  7,   6,   7,   2,   6,   1,   2,   1,  1,  1,  0,  0,  0,  0,
};

// HADS, males
// Slot 1, Depression, scores 0 to 21
constexpr double HadsMaleDepressionCounts[] = {
    169, 294, 252, 225, 165, 145, 125, 77, 59, 36, 22, 18, 8, 5, 7, 5, 1, 2, 0, 1, 1, 0,
};
// Slot 2, Anxiety, scores 0 to 21
constexpr double HadsMaleAnxietyCounts[] = {
    76, 101, 123, 196, 182, 187, 163, 138, 129, 98, 54, 53, 36, 28, 20, 10, 11, 8, 2, 1, 0, 1,
};
// Slot 4, GPD, scores 0 to 42
constexpr double HadsMaleGpdCounts[] = {
    32, 56, 59, 89, 101, 119, 128, 131, 119, 115, 113, 82, 60, 65, 61, 52, 47, 37, 38, 24, 16, 10,
    14, 16, 10, 3,  7,   2,   1,   1,   2,   1,   2,   2,  0,  0,  0,  1,  0,  0,  0,  1,  0,
};

// PANAS
// Slot 1, Positive Affectivity, scores 10 to 50
constexpr double PanasPositiveAffectivityCounts[] = {
    5,   8,   4,   4,   13,  17,  15,  22,  31, 35, 33, 45, 53, 64, 76, 71, 88, 106, 107, 117, 145,
    136, 144, 139, 120, 135, 126, 102, 106, 97, 84, 54, 56, 38, 36, 27, 24, 17, 18,  3,   6,
};
// Slot 2, Negative Affectivity, scores 10 to 50
constexpr double PanasNegativeAffectivityCounts[] = {
    240, 235, 243, 241, 206, 182, 170, 128, 108, 107, 84, 70, 61, 47, 58, 47, 42, 33, 37, 24, 27,
    19,  12,  19,  16,  13,  10,  12,  11,  3,   6,   5,  3,  4,  0,  0,  2,  1,  0,  1,  0,
};

// sAD
// Slot 1, Depression, scores 0 to 21
constexpr double SadDepressionCounts[] = {
    476, 89, 59, 38, 22, 15, 9, 11, 6, 10, 4, 4, 7, 2, 1, 0, 1, 3, 1, 0, 0, 0,
};
// Slot 2, Anxiety, scores 0 to 21
constexpr double SadAnxietyCounts[] = {
    282, 174, 93, 73, 33, 32, 16, 20, 11, 6, 3, 3, 5, 4, 0, 2, 1, 0, 0, 0, 0, 0,
};
// Slot 4, GPD, scores 0 to 42
constexpr double SadGpdCounts[] = {
    255, 136, 84, 63, 43, 30, 19, 25, 18, 9, 16, 7, 3, 7, 4, 8, 4, 6, 4, 2, 3, 1,
    1,   0,   3,  3,  1,  0,  0,  0,  1,  0, 1,  1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

using enum SubscaleSlot;

// DASS full-length, N = 1771
constexpr FrequencyLine DassFullLines[] = {
    {First, 0, DassFullDepressionCounts},
    {Second, 0, DassFullAnxietyCounts},
    {Third, 0, DassFullStressCounts},
    {Composite, 0, DassFullGpdCounts},
};
// DASS-21, N = 2928
constexpr FrequencyLine Dass21Lines[] = {
    {First, 0, Dass21DepressionCounts},
    {Second, 0, Dass21AnxietyCounts},
    {Third, 0, Dass21StressCounts},
    {Composite, 0, Dass21GpdCounts},
};
// HADS, females, N = 2205
constexpr FrequencyLine HadsFemaleLines[] = {
    {First, 0, HadsFemaleDepressionCounts},
    {Second, 0, HadsFemaleAnxietyCounts},
    {Composite, 0, HadsFemaleGpdCounts},
};
// HADS, males, N = 1617
constexpr FrequencyLine HadsMaleLines[] = {
    {First, 0, HadsMaleDepressionCounts},
    {Second, 0, HadsMaleAnxietyCounts},
    {Composite, 0, HadsMaleGpdCounts},
};
// PANAS, N = 2527; both subscales run from 10 to 50
constexpr FrequencyLine PanasLines[] = {
    {First, 10, PanasPositiveAffectivityCounts},
    {Second, 10, PanasNegativeAffectivityCounts},
};
// sAD, N = 758 (every table adds up to 758)
constexpr FrequencyLine SadLines[] = {
    {First, 0, SadDepressionCounts},
    {Second, 0, SadAnxietyCounts},
    {Composite, 0, SadGpdCounts},
};

constexpr NormTable DassFullTable{1771, DassFullLines};
constexpr NormTable Dass21Table{2928, Dass21Lines};
constexpr NormTable HadsFemaleTable{2205, HadsFemaleLines};
constexpr NormTable HadsMaleTable{1617, HadsMaleLines};
constexpr NormTable PanasTable{2527, PanasLines};
constexpr NormTable SadTable{758, SadLines};

}  // namespace

const NormTable& NormTableOf(ScaleKind scale, PatientGender gender) {
    switch (scale) {
        case ScaleKind::DassFull:
            return DassFullTable;
        case ScaleKind::Dass21:
            return Dass21Table;
        case ScaleKind::Hads:
            return gender == PatientGender::Male ? HadsMaleTable : HadsFemaleTable;
        case ScaleKind::Panas:
            return PanasTable;
        case ScaleKind::Sad:
            return SadTable;
    }
    return DassFullTable;  // unreachable: every ScaleKind is handled above
}

}  // namespace varnel
