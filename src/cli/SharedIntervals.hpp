// Interval limits shared by every thread of a batch run: identical counts
// give identical limits, so a study of a million rows needs a few hundred
// engine calls. The first thread to need an input computes it while the
// others that need the same one wait.
#pragma once

#include <tbb/concurrent_hash_map.h>

#include <array>
#include <cstddef>
#include <string>

#include "cli/DistinctIntervals.hpp"

namespace varnel {

// The limits of one engine input and its cells in the batch output: PR,
// lower and upper limit in percent, formatted once because the formatting
// costs more than everything else per row.
struct IntervalCells {
    IntervalLimits limits;
    std::array<std::string, 3> percent;
};

class SharedIntervals {
public:
    SharedIntervals(IntervalMethod method, Real intervalLevel);

    // The cells of this input, whose PR is pr; the reference stays valid as
    // long as this object lives.
    const IntervalCells& of(const EngineInput& input, double pr);

    std::size_t size() const { return m_cells.size(); }

private:
    struct KeyCompare {
        static std::size_t hash(const std::array<Real, 3>& key);
        static bool equal(const std::array<Real, 3>& a, const std::array<Real, 3>& b) { return a == b; }
    };

    IntervalMethod m_method;
    Real m_level;
    tbb::concurrent_hash_map<std::array<Real, 3>, IntervalCells, KeyCompare> m_cells;
};

// A percentage cell: four decimals and a point, whatever the locale.
std::string PercentCell(double percent);

}  // namespace varnel
