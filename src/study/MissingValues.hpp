// Study files mark an unanswered item with a code rather than an empty cell:
// "." (SPSS, SAS, Stata exports), "NA" (R), "-" and the like.
#pragma once

#include <string_view>

namespace varnel {

// A score cell without a single digit is a blank field: empty, blanks, ".",
// "-", "-.", "NA", "N/A" and every other code of that kind.
bool IsMissingScoreCell(std::string_view cell);

// One of the codes above (any case, blanks around ignored), or blank: for a
// text column such as the gender, where any other text means something.
bool IsMissingCode(std::string_view cell);

}  // namespace varnel
