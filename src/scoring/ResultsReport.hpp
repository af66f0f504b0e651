// The fixed-width text report appended to the results window.
#pragma once

#include <string>
#include <vector>

#include "norms/ScaleCatalogue.hpp"
#include "scoring/PercentileRank.hpp"

namespace varnel {

struct ReportInput {
    SharedScale scale = BuiltInScale(ScaleKind::DassFull);
    std::size_t group = 0;    // the normative group: for the HADS, the gender
    bool listSummary = true;  // "List" rather than "Suppress listing"
    std::string notesCaption = "User's Notes:";
    std::vector<std::string> notesLines;  // the notes as the notes field shows them
    CaseResults results;                  // slot 1 at index 0; slot 4 is the composite
};

// The lines to append. resultsTextEmpty tells whether the results text holds no line yet.
std::vector<std::string> WriteResultsReport(const ReportInput& input, bool resultsTextEmpty,
                                            char decimalSeparator);

}  // namespace varnel
