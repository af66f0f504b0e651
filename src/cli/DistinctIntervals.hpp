// Interval limits computed once per distinct engine input: identical counts
// give identical limits, so a run of many cases needs few engine calls. The
// distinct calls are spread over several threads (the engines are reentrant).
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <tuple>
#include <vector>

#include "engines/IntervalEngines.hpp"
#include "stats/Real.hpp"

namespace varnel {

// How to run the engine calls: threads (0: one per hardware thread) and where
// to draw a progress bar (nullptr: nowhere).
struct WorkOptions {
    unsigned threads = 0;
    std::ostream* progress = nullptr;
};

class DistinctIntervals {
public:
    DistinctIntervals(IntervalMethod method, Real intervalLevel);

    // The index under which the limits of this input will be found.
    std::size_t add(const EngineInput& input);
    std::size_t size() const { return m_inputs.size(); }

    // Runs the engine once for every input added since the last call.
    void computeAll(const WorkOptions& options);

    const IntervalLimits& limits(std::size_t index) const { return m_limits.at(index); }

private:
    IntervalMethod m_method;
    Real m_level;
    std::map<std::tuple<Real, Real, Real>, std::size_t> m_indexOf;
    std::vector<EngineInput> m_inputs;
    std::vector<IntervalLimits> m_limits;
};

}  // namespace varnel
