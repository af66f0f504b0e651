// The citation of the paper that accompanies the program, kept in one place.
#pragma once

#include <array>
#include <string_view>

namespace varnel {

// Four lines of at most 95 characters, printed in every report.
extern const std::array<std::string_view, 4> CitationLines;
// The same citation as one running text, opening the worksheet's description.
extern const std::string_view DescriptionCitation;

}  // namespace varnel
