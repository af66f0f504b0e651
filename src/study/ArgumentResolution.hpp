// The arguments every front end takes, resolved by one set of rules: a
// built-in scale, an interval method and level, a gender, a normative group
// and a case's scores. A refusal comes back as the record of what is wrong,
// which the front end words under its own name for the argument.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/IntervalEngines.hpp"
#include "norms/ScaleCatalogue.hpp"
#include "scoring/ComputeRun.hpp"
#include "study/ArgumentRecord.hpp"

namespace varnel {

// A built-in scale's key, any case, blanks around it ignored.
Resolved<ScaleKind> ResolveScaleKey(std::string_view key);
// bayesian, classical or midp, any case, blanks around it ignored.
Resolved<IntervalMethod> ResolveMethod(std::string_view key);
// 95 or 90: as typed (blanks around it ignored), or as a number.
Resolved<int> ResolveLevel(std::string_view text);
Resolved<int> ResolveLevel(double level);
// female, male, f or m, any case, blanks around it ignored.
Resolved<PatientGender> ResolveGender(std::string_view text);

// The names a case may give its normative group: every group's label, then
// every code not already listed ("female, male, f or m").
std::vector<std::string> GroupNames(const ScaleDescription& scale);

// The normative group named by a label or code, any case; none when no name
// is given. A scale whose norms no group selects ignores the name.
Resolved<std::optional<std::size_t>> ResolveGroup(const ScaleDescription& scale,
                                                  const std::optional<std::string>& name);

// A case gives one score per score field, blank ones included.
std::optional<ArgumentRecord> CheckScoreCount(const ScaleDescription& scale, std::size_t count);

// A case's worksheet entries with nothing entered: the scale, the group, the
// fields' captions and the gender selector as the scale sets it.
WorksheetEntries BlankCaseEntries(const SharedScale& scale, std::optional<std::size_t> group);

// The same with the score fields' texts in field order, one per field.
Resolved<WorksheetEntries> CaseEntries(const SharedScale& scale, std::optional<std::size_t> group,
                                       const std::vector<std::string>& fieldTexts);

}  // namespace varnel
