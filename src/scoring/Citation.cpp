// Placeholder wording: the accompanying paper's reference is filled in here
// and nowhere else, so the report and the worksheet's description agree.
#include "scoring/Citation.hpp"

namespace varnel {

const std::array<std::string_view, 4> CitationLines = {
    "Author, A. A., Author, B. B., & Author, C. C. (Year).",
    "Title of the paper that accompanies this program.",
    "Journal Name,",
    "Volume, first page-last page.",
};

const std::string_view DescriptionCitation =
    "Author, A. A., Author, B. B., & Author, C. C. (Year). Title of the paper that accompanies this "
    "program. Journal Name, Volume, first page-last page.";

}  // namespace varnel
