// Interval limits computed once per distinct engine input: identical counts
// give identical limits, so a conversion table or a study of many cases needs
// few engine calls. The cache runs no threads itself; a caller that has them
// hands computePending a runner, or computes single entries on its own
// threads (compute(index) touches that entry alone).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "engines/IntervalEngines.hpp"
#include "stats/Real.hpp"

namespace varnel {

// Calls work(i) once for every i in [0, count), in any order and on any threads.
using IndexRunner = std::function<void(std::size_t count, const std::function<void(std::size_t)>& work)>;

// The runner of a program without threads: one index after the other.
void RunInOrder(std::size_t count, const std::function<void(std::size_t)>& work);

class IntervalCache {
public:
    IntervalCache(IntervalMethod method, Real intervalLevel);

    // The index under which the limits of this input will be found. Adding
    // must not overlap with any other call.
    std::size_t add(const EngineInput& input);
    std::size_t size() const { return m_inputs.size(); }

    // Computes the limits of every input added since the last call.
    void computePending(const IndexRunner& run = RunInOrder);

    // Computes the limits of one added input and returns them. Calls for
    // different indices may run at the same time.
    const IntervalLimits& compute(std::size_t index);

    const IntervalLimits& limits(std::size_t index) const { return m_limits.at(index); }

private:
    IntervalMethod m_method;
    Real m_level;
    std::map<std::tuple<Real, Real, Real>, std::size_t> m_indexOf;
    std::vector<EngineInput> m_inputs;
    std::vector<IntervalLimits> m_limits;  // as long as m_inputs once computePending ran
    std::size_t m_computed = 0;            // inputs that computePending has handled
};

}  // namespace varnel
