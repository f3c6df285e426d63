// Calibration by simulation: the tally of simulated statistics against a real one, its p-value,
// and the driver that runs the simulations on the machine's cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace qv::stats {

// The seed of a report or a backtest when none is given, so that the same history always gives the
// same results.
inline constexpr std::uint64_t DefaultSeed = 20240501;

// How many simulated histories gave a statistic above, and equal to, the real one.
struct SimTally {
    int greater = 0;
    int equal = 0;

    SimTally& operator+=(const SimTally& other)
    {
        greater += other.greater;
        equal += other.equal;
        return *this;
    }
};

// Statistics that agree to this relative difference count as equal: the same counts added in
// another order may differ in the last bits.
inline constexpr double TieTolerance = 1e-9;

// Adds one simulated statistic to the tally against the real one.
inline void Tally(SimTally& tally, double simulated, double real)
{
    if (std::fabs(simulated - real) <= TieTolerance * std::max(1.0, std::fabs(real)))
        ++tally.equal;
    else if (simulated > real)
        ++tally.greater;
}

// The share of simulated histories at least as extreme as the real one, counting the real one
// among them: (k + 1) / (N + 1). It is never 0, and under chance P(p <= a) <= a for every a.
inline double SimulatedPValue(const SimTally& tally, int sims)
{
    return double(tally.greater + tally.equal + 1) / double(sims + 1);
}

// Threads to use for `work` items: `threads` if above 0, else the machine's cores, and never so
// many that a thread gets fewer than `min_per_thread` items.
inline int ThreadsFor(int threads, long work, long min_per_thread)
{
    int wanted = threads > 0 ? threads : int(std::max(1u, std::thread::hardware_concurrency()));
    const long most = std::max(1L, work / std::max(1L, min_per_thread));
    return int(std::min<long>(wanted, most));
}

// Lets another thread watch a long computation and stop it: the computation sets `total` to the
// items it has to do and counts each one done in `done`; once `cancelled` is set, the items not
// yet begun are skipped, and the result is incomplete and to be thrown away.
struct Progress {
    std::atomic<long> total { 0 };
    std::atomic<long> done { 0 };
    std::atomic<bool> cancelled { false };

    bool Cancelled() const { return cancelled.load(std::memory_order_relaxed); }
};

// Runs one(index, tallies) for every index 0..count - 1, the indexes split into contiguous
// blocks, one thread each, every thread adding into its own copy of `zero`; returns the sum.
// As long as one(index, ...) depends on the index alone (its random stream made from the seed and
// the index), the result does not depend on the number of threads. With a `progress`, each index
// done is counted there, and a cancel skips the indexes not yet begun.
template <class Tallies, class One>
Tallies RunParallel(
    long count, int threads, const Tallies& zero, const One& one, Progress* progress = nullptr)
{
    const int used = int(std::max(1L, std::min<long>(threads, count)));
    std::vector<Tallies> parts(std::size_t(used), zero);
    if (progress)
        progress->total = count;
    auto run_block = [&](int part) {
        const long begin = count * part / used, end = count * (part + 1) / used;
        for (long index = begin; index < end; ++index) {
            if (progress && progress->Cancelled())
                return;
            one(index, parts[std::size_t(part)]);
            if (progress)
                progress->done.fetch_add(1, std::memory_order_relaxed);
        }
    };
    std::vector<std::thread> workers;
    for (int part = 1; part < used; ++part)
        workers.emplace_back(run_block, part);
    run_block(0);
    for (std::thread& worker : workers)
        worker.join();
    Tallies total = zero;
    for (const Tallies& part : parts)
        total += part;
    return total;
}

// Runs one(index) for every index 0..count - 1 on `threads` threads, each taking the next index
// not yet begun as soon as it is free, so that long items and short ones share the threads
// evenly; one(index) writes only what belongs to its index. The indexes begin in increasing
// order.
template <class One> void RunEachIndex(long count, int threads, const One& one)
{
    std::atomic<long> next { 0 };
    auto take = [&] {
        for (long index = next.fetch_add(1); index < count; index = next.fetch_add(1))
            one(index);
    };
    std::vector<std::thread> workers;
    for (long part = 1; part < std::min<long>(threads, count); ++part)
        workers.emplace_back(take);
    take();
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace qv::stats
