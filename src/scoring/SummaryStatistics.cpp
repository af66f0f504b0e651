// The summary-statistics lines the report lists: the published texts that
// the scale catalogue holds.
#include "scoring/SummaryStatistics.hpp"

#include "norms/ScaleCatalogue.hpp"

namespace varnel {

std::vector<std::string_view> SummaryStatisticLines(ScaleKind scale, PatientGender gender) {
    const ScaleDescription& described = DescribeScale(scale);
    std::vector<std::string_view> lines(described.summaryLines.begin(), described.summaryLines.end());
    if (described.genderSelectsNorms) {
        const auto& byGender = described.genderSummaryLines.at(static_cast<std::size_t>(gender));
        lines.insert(lines.end(), byGender.begin(), byGender.end());
    }
    return lines;
}

}  // namespace varnel
