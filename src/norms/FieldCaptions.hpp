// The captions of the three score fields (Label1..Label3) for each scale.
#pragma once

#include <array>
#include <string_view>

#include "norms/ScaleNorms.hpp"

namespace varnel {

// What selecting the scale sets; the third caption is empty for the scales
// without a third field (their Label3 keeps whatever it showed).
std::array<std::string_view, 3> FieldCaptions(ScaleKind scale);

// The captions before the user picks a scale: the full-length DASS ones, the
// third with a capital S.
std::array<std::string_view, 3> StartFieldCaptions();

}  // namespace varnel
