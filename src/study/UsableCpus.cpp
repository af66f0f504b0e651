/*
 * Works out thread limits from what the system reports about this process. UsableCpus takes the
 * smaller of the affinity count and the cgroup quota, the latter found by reading the process's
 * cgroup path and then that group's cpu.max. A file that cannot be read yields an empty text,
 * which the parsers turn into "no quota", so the affinity count stands alone. The address space
 * limit is computed separately and is not part of UsableCpus.
 */
#include "study/UsableCpus.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace varnel {

namespace {

std::optional<unsigned long long> Number(std::string_view text) {
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be digits: "max" and "100 x" both give nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string FileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

unsigned AffinityCpus() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    return std::max(1U, std::thread::hardware_concurrency());
}

std::optional<unsigned> CgroupCpus() {
#if defined(__linux__)
    const std::optional<std::string> path = UnifiedCgroupPath(FileText("/proc/self/cgroup"));
    if (!path) return std::nullopt;
    return CpusOfQuota(FileText("/sys/fs/cgroup" + *path + "/cpu.max"));
#else
    return std::nullopt;
#endif
}

}  // namespace

std::optional<unsigned> CpusOfQuota(std::string_view cpuMax) {
    while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' ')) cpuMax.remove_suffix(1);
    const std::size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto quota = Number(cpuMax.substr(0, space));
    const auto period = Number(cpuMax.substr(space + 1));
    if (!quota || !period || *period == 0) return std::nullopt;
    // Rounds up in integers: 150000 and 100000 give 249999 / 100000 = 2. A quota of 0 gives 0,
    // which the clamp raises to 1.
    const unsigned long long cpus = (*quota + *period - 1) / *period;
    return static_cast<unsigned>(std::clamp<unsigned long long>(cpus, 1, 1U << 16U));
}

std::optional<std::string> UnifiedCgroupPath(std::string_view procSelfCgroup) {
    std::istringstream lines{std::string(procSelfCgroup)};
    for (std::string line; std::getline(lines, line);) {
        // Cutting three characters keeps the leading slash, so "0::/a/b" gives "/a/b", ready to
        // follow "/sys/fs/cgroup".
        if (line.rfind("0::", 0) == 0) return line.substr(3);
    }
    return std::nullopt;
}

unsigned ThreadsTheAddressSpaceHolds(std::size_t threadBytes) {
#if defined(__linux__)
    rlimit limit{};
    // The largest unsigned value stands for "no limit"; testing threadBytes here also keeps the
    // division below from dividing by zero.
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || threadBytes == 0) return ~0U;
    std::size_t pages = 0;
    // The first number in statm is the process's total virtual size in pages, the quantity
    // RLIMIT_AS restricts.
    std::ifstream("/proc/self/statm") >> pages;
    const std::size_t used = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Avoids an unsigned wrap when more is already in use than the limit allows.
    const std::size_t room = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    // With 1024 MiB of room and 8 MiB per thread, 512 / 8 gives 64 threads.
    const std::size_t threads = room / 2 / threadBytes;
    return static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, ~0U));
#else
    (void)threadBytes;
    return ~0U;
#endif
}

unsigned UsableCpus() {
    const unsigned affinity = AffinityCpus();
    const std::optional<unsigned> quota = CgroupCpus();
    return quota ? std::min(affinity, *quota) : affinity;
}

}  // namespace varnel
