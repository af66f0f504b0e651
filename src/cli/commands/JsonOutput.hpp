// Results as JSON for other programs: the numbers of the report and of the
// conversion table at full precision, PR and limits in percent, names as the
// command line and the CSV output spell them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scoring/ConversionTable.hpp"
#include "scoring/PercentileRank.hpp"

namespace varnel {

// What a case was scored against.
struct CaseSettings {
    SharedScale scale = BuiltInScale(ScaleKind::DassFull);
    std::optional<std::size_t> group;  // the normative group (the HADS: the gender)
    IntervalMethod method = IntervalMethod::Bayesian;
    int level = 95;
};

// One object on one line: scale, the group under the grouping's name (the
// HADS: gender) where the scale has groups, method, level,
// sample_size, and subscales, one per slot of the scale (the composite
// included) with raw, count_at, count_below, pr, lower and upper, all null
// for a blank field.
std::string CaseJson(const CaseSettings& settings, const CaseResults& results);

// The same object for entries that were rejected: error holds the message,
// its lines separated by line feeds, in place of sample_size and subscales.
std::string RejectedCaseJson(const CaseSettings& settings, const std::string& message);

// One object on one line: scale, the group under the grouping's name (the
// HADS: gender) where the scale has groups, method, level,
// sample_size, and subscales, each with its rows from the lowest raw score up.
std::string TableJson(const TableRequest& request, const std::vector<TableRow>& rows);

}  // namespace varnel
