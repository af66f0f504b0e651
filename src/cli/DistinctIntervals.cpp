/*
 * Gives each distinct engine input one index and computes its limits once. Callers add all inputs,
 * run computeAll, then read limits by index; an index not yet computed makes limits throw.
 */
#include "cli/DistinctIntervals.hpp"

#include <memory>

#include "cli/ParallelFor.hpp"
#include "cli/ProgressBar.hpp"

namespace varnel {

DistinctIntervals::DistinctIntervals(IntervalMethod method, Real intervalLevel)
    : m_method(method), m_level(intervalLevel) {}

std::size_t DistinctIntervals::add(const EngineInput& input) {
    // The candidate index is the next free place and is stored only for a new key: adding A, B, A
    // returns 0, 1, 0.
    const auto [found, added] =
        m_indexOf.try_emplace(std::make_tuple(input.n, input.countBelow, input.countAt), m_inputs.size());
    if (added) {
        m_inputs.push_back(input);
    }
    return found->second;
}

void DistinctIntervals::computeAll(const WorkOptions& options) {
    // Inputs before this index have their limits from earlier calls and are not run again.
    const std::size_t first = m_limits.size();
    const std::size_t count = m_inputs.size() - first;
    // Resized before the threads start, so each piece writes its own element of a vector that no
    // longer moves.
    m_limits.resize(m_inputs.size());
    std::unique_ptr<ProgressBar> bar;
    if (options.progress != nullptr) {
        bar = std::make_unique<ProgressBar>(*options.progress, "Computing intervals", count);
    }
    ParallelFor(
        count, WorkerThreads(options.threads),
        [this, first](std::size_t i) {
            m_limits[first + i] = EstimateInterval(m_method, m_inputs[first + i], m_level);
        },
        [&bar](std::size_t done) {
            if (bar) {
                bar->update(done);
            }
        });
}

}  // namespace varnel
