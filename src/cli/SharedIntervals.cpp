#include "cli/SharedIntervals.hpp"

#include <functional>

#include "format/ReportNumberFormat.hpp"

namespace varnel {

namespace {

constexpr int PercentDecimals = 4;

}  // namespace

std::size_t SharedIntervals::KeyCompare::hash(const std::array<Real, 3>& key) {
    std::size_t seed = 0;
    for (const Real value : key) {
        seed = seed * 1000003U ^ std::hash<Real>{}(value);
    }
    return seed;
}

SharedIntervals::SharedIntervals(IntervalMethod method, Real intervalLevel)
    : m_method(method), m_level(intervalLevel) {}

const IntervalCells& SharedIntervals::of(const EngineInput& input, double pr) {
    const std::array<Real, 3> key{input.n, input.countBelow, input.countAt};
    {
        decltype(m_cells)::const_accessor found;
        if (m_cells.find(found, key)) {
            return found->second;
        }
    }
    // The write lock on the new element makes every other thread that wants
    // it wait until it is complete.
    decltype(m_cells)::accessor entry;
    if (!m_cells.insert(entry, key)) {
        return entry->second;
    }
    try {
        IntervalCells& cells = entry->second;
        cells.limits = EstimateInterval(m_method, input, m_level);
        cells.percent = {PercentCell(pr), PercentCell(static_cast<double>(cells.limits.lower) * 100),
                         PercentCell(static_cast<double>(cells.limits.upper) * 100)};
    } catch (...) {
        m_cells.erase(entry);  // no half-made element for the next thread
        throw;
    }
    return entry->second;
}

std::string PercentCell(double percent) {
    return FormatFixed(percent, 0, PercentDecimals, '.');
}

}  // namespace varnel
