// The summary-statistics lines the report lists: the published texts that
// the scale catalogue holds.
#include "scoring/SummaryStatistics.hpp"

#include "norms/ScaleCatalogue.hpp"

namespace varnel {

std::vector<std::string_view> SummaryStatisticLines(const ScaleDescription& scale, std::size_t group) {
    std::vector<std::string_view> lines(scale.summaryLines.begin(), scale.summaryLines.end());
    const auto& groupLines = scale.groups.at(group).summaryLines;
    lines.insert(lines.end(), groupLines.begin(), groupLines.end());
    return lines;
}

}  // namespace varnel
