// The alignment an SPSS system file gives each of its columns, which
// ReadStat's reader does not hand over.
#pragma once

#include <readstat.h>

#include <string>
#include <vector>

namespace varnel {

// One alignment per column, in the order ReadStat gives the columns (a
// very long string's segments are one column); empty when the file holds
// no display record or its dictionary cannot be walked.
std::vector<readstat_alignment_t> SavAlignments(const std::string& path);

}  // namespace varnel
