// The table of best-known covering sizes C(v, 5, t), t = 2, 3, 4, for every pool of 6 to 36
// numbers. Source: the La Jolla Covering Repository of Daniel M. Gordon (ccrwest.org/cover.html;
// its data set, coverdata.json, at github.com/dmgordo/LJCR, CC BY 4.0; continued at
// coveringrepository.com), the smallest size anyone has found for each, read in 2026. Where a
// size meets the repository's lower bound it is the exact minimum: every "2 if 2" here but 29,
// 33 and 36 numbers, and "3 if 3" for 6 to 11, 17, 18, 26 and 27 numbers. Two of those minima
// are designs of stats/wheel_designs, which the program builds itself: the Steiner system
// S(3, 5, 26) (260 tickets) and the wheel of 27 numbers grown from it (319), both Schönheim's
// bound. Two designs there are smaller than the sizes here: 54 tickets for 33 numbers "2 if 2"
// (the lower bound) and 496 for 31 numbers "3 if 3"; the table keeps the published sizes.
#include "stats/wheel_records.h"

#include <array>
#include <limits>

namespace qv::stats {

namespace {

constexpr int TableTicketSize = 5;
constexpr int FirstCovered = 2;
constexpr int LastCovered = 4;

struct KnownCoverings {
    int v;
    // C(v, 5, 2), C(v, 5, 3), C(v, 5, 4).
    std::array<int, LastCovered - FirstCovered + 1> size;
};

constexpr KnownCoverings KnownFiveCoverings[] = {
    { 6, { 3, 4, 5 } },
    { 7, { 3, 5, 9 } },
    { 8, { 4, 8, 20 } },
    { 9, { 5, 12, 30 } },
    { 10, { 6, 17, 51 } },
    { 11, { 7, 20, 66 } },
    { 12, { 9, 29, 113 } },
    { 13, { 10, 34, 157 } },
    { 14, { 12, 43, 229 } },
    { 15, { 13, 55, 294 } },
    { 16, { 15, 65, 405 } },
    { 17, { 16, 68, 491 } },
    { 18, { 18, 94, 664 } },
    { 19, { 19, 108, 846 } },
    { 20, { 21, 133, 1068 } },
    { 21, { 21, 151, 1247 } },
    { 22, { 27, 172, 1573 } },
    { 23, { 28, 187, 1771 } },
    { 24, { 30, 231, 2237 } },
    { 25, { 30, 256, 2622 } },
    { 26, { 37, 260, 3215 } },
    { 27, { 38, 319, 3551 } },
    { 28, { 40, 359, 4303 } },
    { 29, { 43, 413, 4955 } },
    { 30, { 48, 459, 5894 } },
    { 31, { 50, 504, 6503 } },
    { 32, { 52, 568, 7635 } },
    { 33, { 55, 627, 8472 } },
    { 34, { 62, 689, 9870 } },
    { 35, { 63, 733, 10472 } },
    { 36, { 66, 821, 12161 } },
};

} // namespace

std::optional<int> BestKnownCovering(int v, int k, int t)
{
    if (k < 1 || v < k || t < 1 || t > k)
        return std::nullopt;
    if (t == 1)
        return (v + k - 1) / k;
    if (v == k)
        return 1;
    if (t == k) {
        // Every k-set on a ticket of its own: C(v, k), where it fits an int. The partial products
        // C(v - k + i, i) only grow, so the first one too large ends it.
        long long sets = 1;
        for (int i = 1; i <= k; ++i) {
            sets = sets * (v - k + i) / i;
            if (sets > std::numeric_limits<int>::max())
                return std::nullopt;
        }
        return int(sets);
    }
    if (k != TableTicketSize || t < FirstCovered || t > LastCovered)
        return std::nullopt;
    for (const KnownCoverings& known : KnownFiveCoverings) {
        if (known.v == v)
            return known.size[std::size_t(t - FirstCovered)];
    }
    return std::nullopt;
}

std::optional<int> BestKnownWheelSize(const WheelProblem& problem)
{
    if (!problem.guarantee.IsCovering())
        return std::nullopt;
    return BestKnownCovering(problem.PoolSize(), problem.ticket_size, problem.guarantee.hits);
}

} // namespace qv::stats
