// The normative summary statistics that the report lists for each scale.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "norms/ScaleCatalogue.hpp"

namespace varnel {

// The scale's title line, then its statistic lines with their empty lines,
// followed by the lines of the normative group (for the HADS, the gender's).
std::vector<std::string_view> SummaryStatisticLines(const ScaleDescription& scale, std::size_t group);

}  // namespace varnel
