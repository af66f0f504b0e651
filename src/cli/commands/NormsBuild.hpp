// `varnel-score norms build`: a study's raw scores counted into a norms file
// whose subscales are those of a built-in scale.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/formats/StatTable.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "study/BatchColumns.hpp"

namespace varnel {

// A study or an option the norms cannot be built from: the user's to mend.
class NormsBuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NormsBuildPlan {
    ScaleKind like = ScaleKind::Dass21;         // whose subscales, keys and ranges the norms get
    std::optional<std::string> key;             // "<like>-own" when empty
    std::optional<std::string> title;           // "<LIKE title> own" when empty
    std::optional<std::string> groupColumn;     // one group per distinct code in it
    ColumnNameMap columnNames;                  // the study's own names, by column key
    std::map<std::string, double> reliability;  // by slot key, in lower case
};

struct BuiltNorms {
    std::string text;  // the norms file
    std::size_t rowsUsed = 0;
    std::size_t rowsLeftOut = 0;  // a blank or missing score, or no group
    std::size_t groups = 0;
};

// "dass21-own" and "DASS-21 own": short enough for every built-in's labels
// ("PANAS own Positive Affectivity" is the report's 30 characters).
std::string OwnNormsKey(const ScaleDescription& like);
std::string OwnNormsTitle(const ScaleDescription& like);

// Throws NormsBuildError for a key or title a norms file cannot hold, a
// reliability of no subscale or outside 0 to 1, or a column name that is
// not one of the scale's keys.
void CheckNormsBuildPlan(const NormsBuildPlan& plan);

// Counts every row whose scores (and group, with a group column) are all
// given; a row with a blank or missing-coded one is left out whole, so that
// each slot's counts add up to its group's sample size. Groups come in the
// order of their first row. Throws NormsBuildError for a missing column, a
// score that is no whole number within its subscale's range (naming the row
// and column), a study without a usable row, a group column with one group.
BuiltNorms BuildNorms(const StatTable& study, const NormsBuildPlan& plan);

}  // namespace varnel
