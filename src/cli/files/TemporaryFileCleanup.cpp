/*
 * Keeps a fixed table of temporary file paths that a signal handler unlinks before the program
 * ends. The first registration installs the handlers; registering and forgetting then work through
 * atomic flags around each path, which the handler can read without a lock. The owner's process id
 * keeps a forked child from removing its parent's files.
 */
#include "cli/files/TemporaryFileCleanup.hpp"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace varnel {

namespace {

constexpr std::size_t PlaceCount = 16;
constexpr std::array<int, 11> CleanedSignals = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGXCPU,
                                                SIGVTALRM, SIGPROF, SIGALRM, SIGUSR1, SIGUSR2};

// Fixed storage: the signal handler may neither allocate nor lock.
struct Place {
    // taken reserves the place for one caller; armed tells the handler that path is complete.
    std::atomic<bool> taken{false};
    std::atomic<bool> armed{false};
    std::array<char, PATH_MAX> path{};
};

std::array<Place, PlaceCount> places;
std::array<struct sigaction, CleanedSignals.size()> previousActions{};
std::array<bool, CleanedSignals.size()> handled{};
std::once_flag handlersInstalled;
// The process whose files these are: a forked child that gets a signal
// before it released them must not remove them.
std::atomic<pid_t> owner{0};

void RemoveTemporaryFiles(int signal) {
    const bool mine = ::getpid() == owner.load();
    for (Place& place : places) {
        if (mine && place.armed.load()) {
            ::unlink(place.path.data());
        }
    }
    // Then end as the signal would have ended the program.
    for (std::size_t i = 0; i < CleanedSignals.size(); ++i) {
        // The saved action is the default one. The signal stays blocked while its handler runs, so
        // the raise below takes effect once the handler returns.
        if (CleanedSignals[i] == signal) {
            ::sigaction(signal, &previousActions[i], nullptr);
        }
    }
    ::raise(signal);
}

void InstallHandlers() {
    owner.store(::getpid());
    for (std::size_t i = 0; i < CleanedSignals.size(); ++i) {
        struct sigaction current {};
        ::sigaction(CleanedSignals[i], nullptr, &current);
        previousActions[i] = current;
        // Ignored (nohup and the like) or handled elsewhere: not ours to end.
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryFiles;
        sigemptyset(&action.sa_mask);
        ::sigaction(CleanedSignals[i], &action, nullptr);
        handled[i] = true;
    }
}

}  // namespace

int RegisterTemporaryFile(const std::string& path) {
    std::call_once(handlersInstalled, InstallHandlers);
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Reset on each round, because a failed exchange overwrites it with true.
        bool expected = false;
        if (places[i].taken.compare_exchange_strong(expected, true)) {
            std::memcpy(places[i].path.data(), path.c_str(), path.size() + 1);
            // Armed only after the copy, so the handler does not unlink a half-written path.
            places[i].armed.store(true);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ForgetTemporaryFile(int handle) {
    if (handle < 0) {
        return;
    }
    Place& place = places[static_cast<std::size_t>(handle)];
    // Disarmed first: once taken is cleared, another thread may fill and arm the place, and a late
    // disarm would undo that.
    place.armed.store(false);
    place.taken.store(false);
}

void ReleaseTemporaryFilesInChild() {
    for (std::size_t i = 0; i < CleanedSignals.size(); ++i) {
        if (handled[i]) {
            ::sigaction(CleanedSignals[i], &previousActions[i], nullptr);
        }
    }
    for (Place& place : places) {
        // After a fork this clears the child's copy only; the parent's places stay armed.
        place.armed.store(false);
    }
}

}  // namespace varnel
