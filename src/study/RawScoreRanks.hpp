// Percentile ranks of many raw scores of one slot, each distinct score
// computed once: what a conversion table gives for that score, at full
// precision. The packages' percentile_ranks() give them for an array.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "scoring/ComputeRun.hpp"

namespace varnel {

struct RanksRequest {
    SharedScale scale = BuiltInScale(ScaleKind::DassFull);
    SubscaleSlot slot = SubscaleSlot::First;
    std::size_t group = 0;  // the normative group (the HADS: the gender)
    IntervalMethod method = IntervalMethod::Bayesian;
    Real intervalLevel = 95;
};

// PR, lower and upper limit in percent for each raw score. A score is cut to
// a whole number as an entry is; NaN, infinities and scores outside the
// slot's range give NaN.
std::array<std::vector<double>, 3> RanksOfRawScores(const RanksRequest& request, const double* raw,
                                                    std::size_t count);

}  // namespace varnel
