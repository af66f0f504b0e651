// `varnel-score table`: the conversion table of a scale.
#pragma once

#include <optional>
#include <ostream>

#include "cli/commands/OutputFormat.hpp"
#include "cli/work/ParallelWork.hpp"
#include "norms/ScaleNorms.hpp"

namespace varnel {

struct TableOptions {
    ScaleKind scale = ScaleKind::DassFull;
    std::optional<PatientGender> gender;  // needed for the HADS
    IntervalMethod method = IntervalMethod::Bayesian;
    int level = 95;
    OutputFormat format = OutputFormat::Text;
};

// Prints the table and returns 0; the HADS without a gender prints the
// worksheet's gender message to err and returns 2.
int RunTable(const TableOptions& options, const WorkOptions& work, char decimalSeparator, std::ostream& out,
             std::ostream& err);

}  // namespace varnel
