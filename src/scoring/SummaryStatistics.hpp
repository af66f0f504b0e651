// The normative summary statistics that the report lists for each scale.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "norms/ScaleNorms.hpp"

namespace varnel {

// The scale's title line, then its statistic lines with their empty lines; for
// the HADS followed by the lines of the gender (Male: male lines, else female).
std::vector<std::string_view> SummaryStatisticLines(ScaleKind scale, PatientGender gender);

}  // namespace varnel
