// The texts a norms file may leave out, worded and laid out as the built-in
// scales' own: the summary-statistics lines and the messages about a case's
// group.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "norms/ScaleCatalogue.hpp"

namespace varnel {

// A slot's published statistics; a statistic not given stays blank in its column.
struct SlotStatistics {
    std::optional<double> mean;
    std::optional<double> median;
    std::optional<double> sd;
    std::optional<double> reliability;
    // The range the sample showed, where narrower than the slot's range.
    std::optional<std::int32_t> lowestObserved;
    std::optional<std::int32_t> highestObserved;
};

// By slot, slot 1 first.
using ScaleStatistics = std::array<SlotStatistics, SlotCount>;

// The heading " Summary statistics for TITLE normative sample (N= N) :", then
// a line per present slot in the columns of the report's summary table (a
// blank line before the composite).
std::vector<std::string> SummaryLinesFor(const ScaleDescription& scale, const ScaleStatistics& statistics,
                                         std::int64_t sampleSize);

// The lines the report adds under the summary when one group's norms are
// used, as the HADS adds its females' and males' own: a blank line, then per
// present slot " TITLE NAME (LABEL ONLY)" in the summary's columns (a blank
// line before the composite). Where a label would reach into the mean's
// column, " TITLE NAME (LABEL)"; where that would too, no lines.
std::vector<std::string> GroupSummaryLinesFor(const ScaleDescription& scale, std::string_view groupLabel,
                                              const ScaleStatistics& statistics);

// "You must specify the individual's gender when scoring the HADS".
std::string GroupMissingMessageFor(std::string_view groupingName, std::string_view title);

// The names a case may give its group: every label, then every code that
// is not already listed (any case): female, male, f, m.
std::vector<std::string> GroupNamesOf(const std::vector<NormGroup>& groups);

// "Unknown gender \"{code}\": use female, male, f or m": the names above.
std::string UnknownGroupMessageFor(std::string_view groupingName, const std::vector<NormGroup>& groups);

}  // namespace varnel
