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

struct ScaleListingRow {
    std::string scale;  // the key the packages' functions take
    std::string title;
    std::string subscale;  // the column key of study files
    std::string name;      // as reports name it
    std::string caption;   // the score field's caption; empty for the composite
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    bool composite = false;
    bool genderSelectsNorms = false;
};

std::vector<ScaleListingRow> ScaleListing();

}  // namespace varnel
