// One result line of the report: label, raw score, PR and its interval.
#pragma once

#include <string>
#include <string_view>

#include "norms/ScaleCatalogue.hpp"
#include "scoring/PercentileRank.hpp"

namespace varnel {

enum class ResultLineForm { WholeNumber, OneDecimal };

// One decimal when the PR is above 99 (and, on the PANAS Positive Affectivity
// line, below 1); both comparisons strict and on the exact, unrounded PR.
ResultLineForm ResultLineFormat(const ScaleDescription& scale, SubscaleSlot slot,
                                const SubscaleResult& result);

// The label the report lists a slot under, starting with one blank: " DASS-21 Stress".
std::string ResultLabel(const ScaleDescription& scale, SubscaleSlot slot);

// The slot's line: the dashes of a slot not entered, else the numbers in the
// form ResultLineFormat picks.
std::string ResultLine(const ScaleDescription& scale, SubscaleSlot slot, const SubscaleResult& result,
                       char decimalSeparator);

}  // namespace varnel
