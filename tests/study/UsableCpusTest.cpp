/*
 * Checks how many CPUs the program may use, as told by a cgroup quota's text, a cgroup listing and
 * the affinity mask. The first two are tested on plain strings, the last against the running
 * kernel.
 */
#include "study/UsableCpus.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <optional>
#include <thread>

namespace varnel {
namespace {

TEST(UsableCpus, ReadsTheCgroupQuotaInWholeCpusRoundedUp) {
    // Quota over period, rounded up: 150000 / 100000 is 1.5 and gives 2, and 1 / 100000 still
    // gives 1. "max", a missing or zero period, a negative quota and stray characters give no
    // limit.
    const struct {
        const char* cpuMax;
        std::optional<unsigned> cpus;
    } cases[] = {
        {"200000 100000\n", 2U},        {"150000 100000", 2U},
        {"50000 100000\n", 1U},         {"1 100000", 1U},
        {"max 100000\n", std::nullopt}, {"", std::nullopt},
        {"100000", std::nullopt},       {"100000 0", std::nullopt},
        {"-5 100000", std::nullopt},    {"12x 100000", std::nullopt},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(CpusOfQuota(entry.cpuMax), entry.cpus) << '"' << entry.cpuMax << '"';
    }
}

TEST(UsableCpus, FindsTheUnifiedHierarchyLine) {
    EXPECT_EQ(UnifiedCgroupPath("0::/user.slice/session-2.scope\n"), "/user.slice/session-2.scope");
    EXPECT_EQ(UnifiedCgroupPath("12:cpu,cpuacct:/docker/ab\n0::/docker/ab\n"), "/docker/ab");
    EXPECT_EQ(UnifiedCgroupPath("12:cpu,cpuacct:/docker/ab\n"), std::nullopt);
}

// The affinity mask is a thread's own: a thread of the test narrows its mask
// to one CPU, as taskset -c does for a whole process.
TEST(UsableCpus, FollowsTheAffinityMask) {
    // A failed ASSERT returns only from the lambda and leaves this at 0, so the check after join
    // fails too.
    unsigned seen = 0;
    std::thread narrowed([&seen] {
        cpu_set_t mask;
        ASSERT_EQ(sched_getaffinity(0, sizeof(mask), &mask), 0);
        int first = 0;
        while (!CPU_ISSET(first, &mask)) ++first;
        CPU_ZERO(&mask);
        CPU_SET(first, &mask);
        ASSERT_EQ(sched_setaffinity(0, sizeof(mask), &mask), 0);
        seen = UsableCpus();
    });
    narrowed.join();
    EXPECT_EQ(seen, 1U);
    EXPECT_GE(UsableCpus(), 1U);
}

}  // namespace
}  // namespace varnel
