// One result line of the report: label, raw score, PR and its interval.
#pragma once

#include <string>
#include <string_view>

#include "norms/ScaleNorms.hpp"
#include "scoring/PercentileRank.hpp"

namespace varnel {

enum class ResultLineForm { WholeNumber, OneDecimal };

// One decimal when the result's PR is above 99 (and, on the PANAS Positive
// Affectivity line, below 1); both comparisons strict and on the unrounded PR.
ResultLineForm ResultLineFormat(ScaleKind scale, int slot, const SubscaleResult& result);

// The label the report lists slot 1..4 under, starting with one blank; empty
// for a slot the scale lacks.
std::string_view ResultLabel(ScaleKind scale, int slot);

// The slot's line: the dashes of a slot not entered, else the numbers in the
// form ResultLineFormat picks.
std::string ResultLine(ScaleKind scale, int slot, const SubscaleResult& result, char decimalSeparator);

}  // namespace varnel
