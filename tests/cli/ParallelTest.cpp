/*
 * Checks work split over threads, the bar that shows its progress and the cache whose intervals
 * are computed on threads. The checks hold however the work is scheduled: they count how often
 * each piece or row ran, bound the number of threads, or look for the exception in the caller.
 * Callbacks can run at the same time, so what they share is atomic or behind a mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "cli/work/ParallelWork.hpp"
#include "cli/work/ProgressBar.hpp"
#include "scoring/IntervalCache.hpp"
#include "study/RowRunner.hpp"

namespace varnel {
namespace {

TEST(ParallelFor, RunsEveryPieceExactlyOnce) {
    for (const unsigned threads : {1u, 2u, 4u, 16u}) {
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
            // Sized once here, because atomics can be neither copied nor moved, so this vector
            // could not grow later.
            std::vector<std::atomic<int>> runs(count);
            // A plain variable, unlike the counters: the test relies on progress calls not
            // overlapping.
            std::size_t lastDone = 0;
            ParallelFor(
                count, threads, [&runs](std::size_t i) { runs[i].fetch_add(1); },
                [&lastDone, count](std::size_t done) {
                    EXPECT_GE(done, lastDone);
                    EXPECT_LE(done, count);
                    lastDone = done;
                });
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(runs[i].load(), 1)
                    << "piece " << i << " of " << count << ", " << threads << " threads";
            }
        }
    }
}

TEST(ParallelFor, RethrowsAFailureAfterEveryThreadStopped) {
    // With one thread or several, the exception must reach the caller.
    for (const unsigned threads : {1u, 3u}) {
        std::atomic<int> started{0};
        EXPECT_THROW(ParallelFor(100, threads,
                                 [&started](std::size_t i) {
                                     started.fetch_add(1);
                                     if (i == 5) throw std::runtime_error("piece 5");
                                 }),
                     std::runtime_error);
        EXPECT_LT(started.load(), 100 + static_cast<int>(threads));
    }
}

// The core's row runners: oneTBB's for varnel-score, the serial one for the rest.
TEST(RowRunner, CoversEveryRowExactlyOnceInRanges) {
    const ParallelRowRunner pooled(4);
    const SerialRowRunner serial;
    for (const RowRunner* runner :
         {static_cast<const RowRunner*>(&pooled), static_cast<const RowRunner*>(&serial)}) {
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{100000}}) {
            std::vector<std::atomic<int>> runs(count);
            runner->run(count, [&runs](std::size_t begin, std::size_t end) {
                // ASSERT_LT leaves only the lambda, so the rows of a refused range stay uncounted
                // and also fail the check below.
                ASSERT_LT(begin, end);
                for (std::size_t r = begin; r < end; ++r) runs[r].fetch_add(1);
            });
            for (std::size_t r = 0; r < count; ++r)
                ASSERT_EQ(runs[r].load(), 1) << "row " << r << " of " << count;
        }
    }
}

TEST(RowRunner, SpreadsRowsOverThreadsAndRethrowsAFailure) {
    std::mutex seen;
    std::set<std::thread::id> threads;
    ParallelRowRunner(4).run(100000, [&](std::size_t begin, std::size_t end) {
        // One microsecond a row makes at least a tenth of a second of sleep in all, time for other
        // threads to take ranges. It comes before the lock so that the sleeps can overlap.
        std::this_thread::sleep_for(std::chrono::microseconds(end - begin));
        const std::lock_guard<std::mutex> lock(seen);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_GT(threads.size(), 1u);
    EXPECT_LE(threads.size(), 4u);
    EXPECT_THROW(ParallelRowRunner(3).run(1000,
                                          [](std::size_t begin, std::size_t end) {
                                              // Ranges are half-open and do not overlap, so just
                                              // one of them holds row 500, however the rows are
                                              // split.
                                              if (begin <= 500 && 500 < end)
                                                  throw std::runtime_error("row 500");
                                          }),
                 std::runtime_error);
}

TEST(ProgressBar, DrawsOnlyAfterItsDelayAndErasesItself) {
    std::ostringstream quiet;
    {
        // The inner block destroys the bar before the stream is read, so erasing a bar that was
        // never drawn must write nothing either.
        ProgressBar bar(quiet, "Quiet", 10, std::chrono::hours(1));
        bar.update(5);
    }
    EXPECT_EQ(quiet.str(), "");

    std::ostringstream shown;
    ProgressBar bar(shown, "Scoring", 4, std::chrono::milliseconds(0));
    bar.update(1);
    bar.update(1);  // same percentage: not redrawn
    bar.update(4);
    const std::string drawn = shown.str();
    EXPECT_EQ(drawn.rfind("\rScoring [##########", 0), 0u) << drawn;
    EXPECT_NE(drawn.find("] 25%"), std::string::npos);
    // The first and the last find agree only if 25% was drawn once, though update(1) was called
    // twice.
    EXPECT_EQ(drawn.find("25%"), drawn.rfind("25%"));
    EXPECT_NE(drawn.find("] 100%"), std::string::npos);
    bar.finish();
    // Ending on a carriage return without a newline leaves the cursor at the line's start, where
    // the next output begins.
    EXPECT_EQ(shown.str().back(), '\r');
    EXPECT_EQ(shown.str().find('\n'), std::string::npos);
}

TEST(IntervalCache, EqualInputsShareOneIndexFilledOnThreads) {
    IntervalCache intervals(IntervalMethod::Classical, 95);
    const std::size_t first = intervals.add({100, 10, 5});
    const std::size_t second = intervals.add({100, 11, 5});
    EXPECT_NE(first, second);
    EXPECT_EQ(intervals.add({100, 10, 5}), first);
    EXPECT_EQ(intervals.size(), 2u);
    // Adding only hands out indexes; the limits are read after this call has filled them.
    intervals.computePending(ParallelRunner({2, nullptr}, "Computing intervals"));
    EXPECT_EQ(intervals.limits(second), ClassicalInterval({100, 11, 5}, 95));
}

}  // namespace
}  // namespace varnel
