// The catalogue as the packages' scales() list it: a row per subscale of
// every built-in scale, its composite last, under the same column names in
// every package.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

inline constexpr std::array<std::string_view, 9> ScaleListingColumns = {
    "scale",   "title",     "subscale",
    "name",    "caption",   "lowest",
    "highest", "composite", "gender_selects_norms"};

// The listing's columns in the order of ScaleListingColumns, so that a
// package builds its data frame from them with no rule of its own.
struct ScaleListingValues {
    std::vector<std::string> scale;  // the key the packages' functions take
    std::vector<std::string> title;
    std::vector<std::string> subscale;  // the column key of study files
    std::vector<std::string> name;      // as reports name it
    std::vector<std::string> caption;   // the score field's caption; empty for the composite
    std::vector<std::int32_t> lowest;
    std::vector<std::int32_t> highest;
    std::vector<bool> composite;
    std::vector<bool> genderSelectsNorms;
};

ScaleListingValues ScaleListing();

}  // namespace varnel
