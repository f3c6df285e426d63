// The wheel search: greedy, known-design and cyclic starts improved by simulated annealing over the
// tickets with incremental counts of how often each drawn-subset is met, shrinking by one ticket at
// each success, until a wheel meets the lower bound; seeded runs on the machine's cores, the same
// wheel for any number of threads.
#pragma once

#include "stats/simulation.h"
#include "stats/wheel_check.h"
#include "stats/wheel_problem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qv::stats {

// The runs the moves are shared among: a fixed count, so that the threads change only the wall
// time, never the wheel.
constexpr int WheelRuns = 30;
// The fewest and the most moves of the default effort (WheelEffortFor; pair coverings may get
// twice the most).
constexpr long MinDefaultWheelEffort = 42'000'000;
constexpr long MaxDefaultWheelEffort = 120'000'000;
// A wheel of more tickets than this is refused unless the caller allows more.
constexpr int DefaultMaxTickets = 5000;

struct WheelOptions {
    std::uint64_t seed = DefaultSeed;
    // Local-search moves in all, shared evenly among the runs (0 for the start alone: the greedy
    // one, or a known design where DesignStart has one); nothing for as many as the problem's size
    // asks, WheelEffortFor(problem).
    std::optional<long> effort;
    // 0: every core.
    int threads = 0;
    int max_tickets = DefaultMaxTickets;
    // Counts moves: `total` is the effort; a cancel ends the runs early with what they have.
    Progress* progress = nullptr;
};

struct WheelResult {
    // Each ticket's numbers in increasing order, the tickets in increasing order.
    std::vector<WheelTicket> tickets;
    // The tickets of the best greedy start, which the result never exceeds.
    int greedy_size = 0;
    // CheckWheel proved the tickets meet the guarantee (a result that fails is never returned).
    bool verified = false;
    std::uint64_t lower_bound = 0;
    // The smallest such wheel known, where the table has the problem.
    std::optional<int> best_known;
    // The moves the runs made: the effort, or fewer where a run met the lower bound (and then the
    // runs after it stop, at moments that depend on the threads) or the search was cancelled.
    long moves = 0;
    // The search was cancelled: the wheel is proved but may be larger than the effort would give,
    // and it depends on when the cancel came.
    bool cancelled = false;
};

// The moves a search of `problem` gets by default: 120,000 for each drawn-subset, at least 42 and
// at most 120 million (for a pair covering, whose moves are cheaper, twice the moves and the
// most); and where a move counts more subsets than a covering's (a lotto design's counts
// C(v - k - 1, m - t) times as many), fewer, so that the moves times that factor stay within 120
// million: no lotto design gets more work than the largest coverings.
long WheelEffortFor(const WheelProblem& problem);

// The smallest wheel the runs found, proved by CheckWheel; or why there is none: a WheelFault, a
// lower bound above options.max_tickets, or no wheel found within max_tickets.
std::variant<WheelResult, std::string> BuildWheel(
    const WheelProblem& problem, const WheelOptions& options = {});

} // namespace qv::stats
