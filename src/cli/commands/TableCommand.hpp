// `varnel-score table`: the conversion table of a scale.
#pragma once

#include <optional>
#include <ostream>

#include "cli/commands/OutputFormat.hpp"
#include "cli/work/ParallelWork.hpp"
#include "norms/ScaleCatalogue.hpp"

namespace varnel {

struct TableOptions {
    SharedScale scale = BuiltInScale(ScaleKind::DassFull);
    std::optional<std::size_t>
        group;  // the normative group, where the scale has groups (the HADS: the gender)
    IntervalMethod method = IntervalMethod::Bayesian;
    int level = 95;
    OutputFormat format = OutputFormat::Text;
};

// Prints the table and returns 0; a scale with groups and no group chosen
// (the HADS without a gender) prints the worksheet's message to err and returns 2.
int RunTable(const TableOptions& options, const WorkOptions& work, char decimalSeparator, std::ostream& out,
             std::ostream& err);

}  // namespace varnel
