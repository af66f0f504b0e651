// `varnel-score report`: the worksheet's report for one case.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands/OutputFormat.hpp"
#include "engines/IntervalEngines.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {

struct ReportOptions {
    SharedScale scale = BuiltInScale(ScaleKind::DassFull);
    std::string scores;                // "A,B[,C]"; an empty item is a blank field
    std::optional<std::size_t> group;  // the normative group (the HADS: the gender)
    IntervalMethod method = IntervalMethod::Bayesian;
    int level = 95;
    bool listSummary = true;
    std::string notes;
    OutputFormat format = OutputFormat::Text;  // Text or Json
};

// Prints the report (or its JSON object) to out and returns 0; on bad entries
// prints the worksheet's message (a line per line break) to err, or the JSON
// object holding it to out, and returns 2.
int RunReport(const ReportOptions& options, char decimalSeparator, std::ostream& out, std::ostream& err);

}  // namespace varnel
