// How many CPUs this process may use: the default thread count of every
// front end that spreads rows over threads. It reads the process's own limits,
// never an environment variable.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnel {

// The CPUs of the affinity mask, lowered to the cgroup's CPU quota; at least 1.
unsigned UsableCpus();

// The threads that fit the address space limit (ulimit -v) beside what the
// process holds, at threadBytes each and half the room left to the calling
// thread; at least 1, and without a limit as many as asked for.
unsigned ThreadsTheAddressSpaceHolds(std::size_t threadBytes);

// The whole CPUs a cgroup v2 "cpu.max" line grants ("200000 100000": 2,
// "150000 100000": 2, rounded up); nothing for "max ..." or a line it cannot read.
std::optional<unsigned> CpusOfQuota(std::string_view cpuMax);

// The cgroup v2 path in /proc/self/cgroup's text (its "0::/path" line).
std::optional<std::string> UnifiedCgroupPath(std::string_view procSelfCgroup);

}  // namespace varnel
