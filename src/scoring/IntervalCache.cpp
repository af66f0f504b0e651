/*
 * Keeps inputs and limits in two parallel vectors, with a map from the three counts to their
 * shared index. Inputs are added first, then computed, then read.
 */
#include "scoring/IntervalCache.hpp"

namespace varnel {

void RunInOrder(std::size_t count, const std::function<void(std::size_t)>& work) {
    for (std::size_t i = 0; i < count; ++i) work(i);
}

IntervalCache::IntervalCache(IntervalMethod method, Real intervalLevel)
    : m_method(method), m_level(intervalLevel) {}

std::size_t IntervalCache::add(const EngineInput& input) {
    // The next free index is offered for the key; a repeated input keeps the index it got first.
    const auto [found, added] =
        m_indexOf.try_emplace(std::make_tuple(input.n, input.countBelow, input.countAt), m_inputs.size());
    if (added) {
        m_inputs.push_back(input);
        m_limits.emplace_back();
    }
    return found->second;
}

void IntervalCache::computePending(const IndexRunner& run) {
    // Entries before this mark are done. The mark moves only after run returns, so run must have
    // finished its work by then.
    const std::size_t first = m_computed;
    run(m_inputs.size() - first, [this, first](std::size_t i) { compute(first + i); });
    m_computed = m_inputs.size();
}

const IntervalLimits& IntervalCache::compute(std::size_t index) {
    IntervalLimits& limits = m_limits.at(index);
    limits = EstimateInterval(m_method, m_inputs.at(index), m_level);
    return limits;
}

}  // namespace varnel
