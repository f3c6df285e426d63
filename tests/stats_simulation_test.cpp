// The driver that shares items among threads as they come free: every index once, whatever the
// threads, and a long item never holds up the items after it.
#include "stats/simulation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qv::stats {

namespace {

TEST(StatsSimulationTest, RunEachIndexRunsEveryIndexOnceForAnyThreads)
{
    for (const long count : { 0L, 1L, 7L, 30L }) {
        for (const int threads : { 1, 2, 3, 8, 40 }) {
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            RunEachIndex(count, threads, [&](long index) { ++runs[std::size_t(index)]; });
            for (long index = 0; index < count; ++index)
                EXPECT_EQ(runs[std::size_t(index)].load(), 1)
                    << "index " << index << " of " << count << ", " << threads << " threads";
        }
    }
}

// Item 0 waits until items 1 to 3 are done: on two threads that ends only if the other thread
// takes each next item as soon as it is free (contiguous blocks would leave item 1 behind item 0
// and never end).
TEST(StatsSimulationTest, RunEachIndexGivesTheNextItemToTheFreeThread)
{
    constexpr long Count = 4;
    std::atomic<int> done { 0 };
    RunEachIndex(Count, 2, [&](long index) {
        if (index == 0) {
            while (done.load() < Count - 1)
                std::this_thread::yield();
        }
        ++done;
    });
    EXPECT_EQ(done.load(), Count);
}

} // namespace

} // namespace qv::stats
