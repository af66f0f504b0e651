// Engine calls share no state: several threads calling at once get exactly
// the limits of calls made one after another.
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "engines/IntervalEngines.hpp"

namespace varnel {
namespace {

using Engine = IntervalLimits (*)(const EngineInput&, Real);

struct Call {
    Engine engine;
    EngineInput input;
    Real level;
};

// Methods and levels alternate, so a value that one engine kept for its next call would meet
// different counts or another level there.
const Call Calls[] = {
    {BayesianInterval, {2928, 0, 948}, 95},  {ClassicalInterval, {2928, 0, 396}, 90},
    {MidPInterval, {2928, 0, 237}, 95},      {BayesianInterval, {1771, 885, 60}, 90},
    {ClassicalInterval, {758, 700, 58}, 95}, {MidPInterval, {2205, 1100, 120}, 90},
};

std::vector<IntervalLimits> RunAll() {
    std::vector<IntervalLimits> limits;
    for (const Call& c : Calls) {
        limits.push_back(c.engine(c.input, c.level));
    }
    return limits;
}

TEST(Engines, ConcurrentCallsGiveTheSequentialLimits) {
    const std::vector<IntervalLimits> sequential = RunAll();
    constexpr int Threads = 4;
    // A fixed array: its elements never move, so the references the threads hold stay valid while
    // further threads start.
    std::array<std::vector<IntervalLimits>, Threads> concurrent;
    std::vector<std::thread> threads;
    for (auto& result : concurrent) {
        // Captured by reference to write into this thread's own element; no two threads share a
        // vector, so no lock is needed.
        threads.emplace_back([&result] { result = RunAll(); });
    }
    // Joining comes before the comparison, which would otherwise read vectors still being filled.
    for (std::thread& t : threads) {
        t.join();
    }
    for (const auto& result : concurrent) {
        // Compares for equality without a tolerance: even a difference in the last bit counts as a
        // failure.
        EXPECT_EQ(result, sequential);
    }
}

}  // namespace
}  // namespace varnel
