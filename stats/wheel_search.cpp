// The wheel search. Positions 0..v-1 stand for the pool's numbers; a ticket is a mask of 128 bits.
// The elements to cover are the drawn-subsets of the pool, by colex rank; a ticket meets an
// element when they share at least `hits` positions. The annealing follows Nurmela and
// Östergård ("Upper bounds for covering designs by simulated annealing", 1993): the cost is the
// number of elements no ticket meets, and a move takes an unmet element and changes one number of
// a ticket so that it meets that element. Cyclic starts: the same annealing over base tickets,
// whose shifts mod a cycle make the wheel, with the orbits of the drawn-subsets as elements (many
// of the best known coverings are cyclic, and the base tickets are few). The group runs search
// wheels invariant under more kinds of shifts (equal cycles side by side, an involution) with the
// best of the moves that meet an unmet orbit and a short tabu on the numbers just moved in.
#include "stats/wheel_search.h"

#include "stats/random_source.h"
#include "stats/wheel_designs.h"
#include "stats/wheel_records.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>

namespace qv::stats {

namespace {

struct Mask {
    std::array<std::uint64_t, 2> words {};

    bool Has(int i) const { return (words[std::size_t(i >> 6)] >> (i & 63)) & 1; }
    void Set(int i) { words[std::size_t(i >> 6)] |= std::uint64_t(1) << (i & 63); }
    void Clear(int i) { words[std::size_t(i >> 6)] &= ~(std::uint64_t(1) << (i & 63)); }
    int Common(const Mask& other) const
    {
        return std::popcount(words[0] & other.words[0]) + std::popcount(words[1] & other.words[1]);
    }
    friend bool operator==(const Mask&, const Mask&) = default;
};

// The annealing's temperatures, in units of the cost (unmet elements). The best temperature
// differs from problem to problem, so each run keeps one of its own, spread geometrically over
// this range by the run's index: the coolest run descends almost greedily, the hottest wanders.
constexpr double CoolestTemperature = 0.12;
constexpr double HottestTemperature = 0.45;
// The default effort (WheelEffortFor): moves for each drawn-subset and the most work (moves times
// the subsets a move counts, over a covering's).
constexpr double MovesPerElement = 120'000;
constexpr double MaxDefaultWork = 120'000'000;
// Pair coverings ("2 if 2") get this many times the moves and the most of them: a pair's move
// takes well under half the time of a triple's, and 29 numbers reached 44 tickets (2.3 % above
// the best known) only with twice the moves (measured).
constexpr double PairCoveringMoves = 2;
// Moves between two reports to the progress counter and two looks at the cancel flag.
constexpr long ReportEvery = 4096;

constexpr int NoPosition = -1;
// Random tickets a move of hits 1 tries for one that shares no position with its element.
constexpr int NearAttempts = 8;
// The most positions of the keys under which the tickets are found: pairs at most, so that the
// keys stay few (C(v, 2)).
constexpr int MaxKeySize = 2;
// Of every CyclicTurns runs all but the first start from a single cycle, and every second first
// from split ones where they fit (see RunCycles): the cyclic wheel is found with this share of
// their moves, where the pool has at most MaxCyclicSubsets drawn-subsets (each run counts their
// orbits).
constexpr int CyclicTurns = 3;
constexpr double CyclicShare = 0.5;
constexpr double MaxCyclicSubsets = 500'000;
// The positions the cycle leaves fixed, by turns: a cycle of the whole pool but one (the best
// start for most "3 if 3" wheels measured) and of the whole pool.
constexpr int CycleFixed[] = { 1, 0 };
// The equal cycles side by side of a split start, which together hold the pool less one number.
constexpr int SplitCycles = 3;
// The runs before this one follow the turns above; each after it searches one of GroupKinds for
// a wheel invariant under its shifts (see GroupCycles), in GroupRounds fresh starts whose
// temperatures rise geometrically from GroupCoolest to GroupHottest (the best temperature of a
// group search differs from problem to problem, and a start at the wrong one stays stuck), with
// GroupShare of the run's moves; the rest anneal the developed wheel as every run does.
constexpr int FirstGroupRun = 15;
constexpr int GroupRounds = 8;
constexpr double GroupCoolest = 0.3;
constexpr double GroupHottest = 0.8;
constexpr double GroupShare = 0.4;
// A group move looks at this many random shifts of its element at most (all of a shorter cycle):
// enough to find near tickets, and a long cycle's move costs no more than a short one's.
constexpr int MostShiftsLooked = 8;
// A number moved onto a ticket by a group move stays there for at least TabuTenure moves and at
// most twice that many (a random share), so that the search does not undo its last moves.
constexpr long TabuTenure = 5;

double UnitReal(Xoshiro256& random) { return double(random.Next() >> 11) * 0x1.0p-53; }

int Pick(Xoshiro256& random, std::size_t count) { return int(Bounded(random, count)); }

// C(n, k) for n <= the pool and k <= the drawn count.
class Choose {
public:
    Choose(int n_max, int k_max)
        : k_max_(k_max)
        , table_(std::size_t((n_max + 1) * (k_max + 1)), 0)
    {
        for (int n = 0; n <= n_max; ++n) {
            At(n, 0) = 1;
            for (int k = 1; k <= std::min(n, k_max); ++k)
                At(n, k) = At(n - 1, k - 1) + (k <= n - 1 ? At(n - 1, k) : 0);
        }
    }
    std::uint64_t operator()(int n, int k) const
    {
        return k > k_max_ || k > n ? 0 : table_[std::size_t(n * (k_max_ + 1) + k)];
    }

private:
    std::uint64_t& At(int n, int k) { return table_[std::size_t(n * (k_max_ + 1) + k)]; }
    int k_max_;
    std::vector<std::uint64_t> table_;
};

// Calls f(chosen) for every r-subset of `items`, chosen as a pointer to r items in their order.
template <class F> void ForEachCombination(const std::vector<int>& items, int r, F&& f)
{
    const int n = int(items.size());
    if (r > n)
        return;
    // Left unset: only the first r entries are read, after they are written.
    std::array<int, MaxWheelPool> index;
    std::array<int, MaxWheelPool> chosen;
    for (int i = 0; i < r; ++i)
        index[std::size_t(i)] = i;
    while (true) {
        for (int i = 0; i < r; ++i)
            chosen[std::size_t(i)] = items[std::size_t(index[std::size_t(i)])];
        f(chosen.data());
        int i = r - 1;
        while (i >= 0 && index[std::size_t(i)] == n - r + i)
            --i;
        if (i < 0)
            return;
        ++index[std::size_t(i)];
        for (int j = i + 1; j < r; ++j)
            index[std::size_t(j)] = index[std::size_t(j) - 1] + 1;
    }
}

Mask MaskOf(const std::vector<int>& positions)
{
    Mask mask;
    for (int p : positions)
        mask.Set(p);
    return mask;
}

// The positions of 0..v-1 that `mask` holds (`inside`) or lacks, increasing, into `positions`.
void FillPositions(const Mask& mask, int v, bool inside, std::vector<int>& positions)
{
    positions.clear();
    for (int i = 0; i < v; ++i) {
        if (mask.Has(i) == inside)
            positions.push_back(i);
    }
}

std::vector<int> Positions(const Mask& mask, int v, bool inside)
{
    std::vector<int> positions;
    FillPositions(mask, v, inside, positions);
    return positions;
}

// The shifts a cyclic start is built under: a shift turns each of `count` cycles of `length`
// positions (0..length - 1, then length..2 length - 1, ...) by the same step mod length, and the
// positions after them stay fixed. No cycle (length 0) for the plain search.
struct Cycles {
    int length = 0;
    int count = 1;

    bool Any() const { return length > 0; }
    int Turn(int position, int shift) const
    {
        return TurnedPosition(position, shift, length, count);
    }
};

// The search's state: the tickets (as masks and as their positions), the tickets that hold each
// position, how many tickets meet each element, and the unmet elements as a list with each one's
// place in it, for picking one at random and updating in constant time.
//
// Under cycles, the tickets are base tickets, each standing for its shifts, and an element is an
// orbit of the drawn-subsets under the shifts: a base ticket meets an orbit when it meets one of
// its members, and so its shifts meet every member.
class Cover {
public:
    explicit Cover(const WheelProblem& problem, Cycles cycles = {})
        : v_(problem.PoolSize())
        , k_(problem.ticket_size)
        , t_(problem.guarantee.hits)
        , m_(problem.guarantee.drawn)
        , cycles_(cycles)
        , choose_(v_, m_)
        , key_size_(std::min(t_ - 1, MaxKeySize))
        , holders_(std::size_t(choose_(v_, key_size_)))
    {
        const std::uint64_t subsets = choose_(v_, m_);
        if (cycles_.Any()) {
            orbit_.assign(subsets, NoOrbit);
            std::vector<int> member;
            for (std::uint64_t rank = 0; rank < subsets; ++rank) {
                if (orbit_[rank] != NoOrbit)
                    continue;
                const std::uint32_t id = std::uint32_t(representative_.size());
                representative_.push_back(rank);
                UnrankSubset(rank, member);
                for (int shift = 0; shift < cycles_.length; ++shift)
                    orbit_[Rank(Shifted(member, shift))] = id;
            }
        }
        met_.assign(cycles_.Any() ? representative_.size() : subsets, 0);
        place_.resize(met_.size());
        unmet_.resize(met_.size());
        for (std::size_t e = 0; e < met_.size(); ++e) {
            unmet_[e] = std::uint32_t(e);
            place_[e] = std::int32_t(e);
        }
    }

    int V() const { return v_; }
    int K() const { return k_; }
    int T() const { return t_; }
    int M() const { return m_; }
    std::size_t Unmet() const { return unmet_.size(); }
    const std::vector<Mask>& Tickets() const { return tickets_; }
    // The positions a ticket's key shares with an element it is to meet after one move: hits - 1,
    // at most MaxKeySize.
    int KeySize() const { return key_size_; }
    // The tickets that hold the key of increasing positions key[0..KeySize()).
    const std::vector<std::int32_t>& Holders(const int* key) const
    {
        return holders_[std::size_t(Rank(key, key_size_))];
    }
    std::uint16_t MetCount(std::uint64_t element) const { return met_[element]; }

    // The positions of a random member of a random unmet element, increasing, into `c`.
    void RandomUnmet(Xoshiro256& random, std::vector<int>& c) const
    {
        const std::uint32_t element = unmet_[std::size_t(Pick(random, unmet_.size()))];
        if (!cycles_.Any()) {
            UnrankSubset(element, c);
            return;
        }
        UnrankSubset(representative_[element], c);
        c = Shifted(c, Pick(random, std::size_t(cycles_.length)));
    }

    // A random unmet element's members, increasing, into `members`: the element itself, or under
    // cycles every shift of its representative, or MostShiftsLooked random shifts of a longer
    // cycle (an orbit member may come more than once).
    void RandomUnmetMembers(Xoshiro256& random, std::vector<std::vector<int>>& members) const
    {
        const std::uint32_t element = unmet_[std::size_t(Pick(random, unmet_.size()))];
        const bool all = cycles_.length <= MostShiftsLooked;
        // The same count at every call of a search, so that the members' lists are kept.
        members.resize(!cycles_.Any() ? 1 : std::size_t(all ? cycles_.length : MostShiftsLooked));
        if (!cycles_.Any()) {
            UnrankSubset(element, members[0]);
            return;
        }
        UnrankSubset(representative_[element], member_scratch_);
        for (std::size_t i = 0; i < members.size(); ++i) {
            const int shift = all ? int(i) : Pick(random, std::size_t(cycles_.length));
            members[i] = member_scratch_;
            Turn(members[i], shift);
        }
    }

    // `positions` turned by `shift`, increasing.
    std::vector<int> Shifted(std::vector<int> positions, int shift) const
    {
        Turn(positions, shift);
        return positions;
    }

    // Turns `positions` by `shift` and puts them in increasing order.
    void Turn(std::vector<int>& positions, int shift) const
    {
        for (int& p : positions)
            p = cycles_.Turn(p, shift);
        std::sort(positions.begin(), positions.end());
    }

    // The positions of the drawn-subset of colex rank `rank`, increasing, into `c`.
    void UnrankSubset(std::uint64_t rank, std::vector<int>& c) const
    {
        c.resize(std::size_t(m_));
        int n = v_;
        for (int i = m_; i >= 1; --i) {
            int x = i - 1;
            while (x + 1 < n && choose_(x + 1, i) <= rank)
                ++x;
            c[std::size_t(i) - 1] = x;
            rank -= choose_(x, i);
            n = x;
        }
    }

    // f(rank) for the union of `fixed` (a position, or NoPosition), an ra-subset of a and an
    // rb-subset of b, for every choice of the two subsets; the three parts are disjoint.
    // f(element) for the element of each.
    template <class F>
    void ForEachUnion(int fixed, const std::vector<int>& a, int ra, const std::vector<int>& b,
        int rb, F&& f) const
    {
        ForEachPair(a, ra, b, rb, [&](const int* merged, int n) {
            f(ElementOf(fixed == NoPosition ? Rank(merged, n) : RankWith(merged, n, fixed)));
        });
    }

    // Every element `ticket` meets, once for each of its members it meets.
    template <class F> void ForEachMet(const Mask& ticket, F&& f) const
    {
        const std::vector<int> inside = Positions(ticket, v_, true);
        const std::vector<int> outside = Positions(ticket, v_, false);
        for (int j = t_; j <= std::min(k_, m_); ++j)
            ForEachUnion(NoPosition, inside, j, outside, m_ - j, f);
    }

    void Add(const Mask& ticket)
    {
        const std::int32_t index = std::int32_t(tickets_.size());
        tickets_.push_back(ticket);
        ForEachKey(ticket, NoPosition, [&](std::uint64_t key) { holders_[key].push_back(index); });
        ForEachMet(ticket, [&](std::uint64_t e) { Raise(e); });
    }

    // Takes ticket `index` away; the last ticket takes its index.
    void Remove(std::size_t index)
    {
        ForEachMet(tickets_[index], [&](std::uint64_t e) { Lower(e); });
        tickets_[index] = tickets_.back();
        tickets_.pop_back();
        for (std::vector<std::int32_t>& holders : holders_)
            holders.clear();
        for (std::size_t i = 0; i < tickets_.size(); ++i) {
            ForEachKey(tickets_[i], NoPosition,
                [&](std::uint64_t key) { holders_[key].push_back(std::int32_t(i)); });
        }
    }

    // The elements that only the ticket `index` meets.
    long OnlyMetBy(std::size_t index) const
    {
        long only = 0;
        ForEachMet(tickets_[index], [&](std::uint64_t e) { only += met_[e] == 1; });
        return only;
    }

    // Sets up the moves of ticket `index` that bring `in` onto it: the positions off the ticket
    // but for `in`.
    void Prepare(std::size_t index, int in)
    {
        outside_.clear();
        if (m_ == t_)
            return;
        const Mask& ticket = tickets_[index];
        for (int p = 0; p < v_; ++p) {
            if (!ticket.Has(p) && p != in)
                outside_.push_back(p);
        }
    }

    // Replacing position `out` of ticket `index` by `in` (after Prepare(index, in)): the elements
    // it stops meeting (`out` with hits - 1 other positions of the ticket and drawn - hits
    // positions off it and `in`) and those it starts meeting (the same with `in` for `out`).
    // Returns the change of the cost.
    long Evaluate(std::size_t index, int out, int in)
    {
        rest_.clear();
        ForEachPosition(tickets_[index], [&](int p) {
            if (p != out)
                rest_.push_back(p);
        });
        lost_.clear();
        gained_.clear();
        const auto swapped = [&](const int* kept, int n) {
            lost_.push_back(ElementOf(RankWith(kept, n, out)));
            gained_.push_back(ElementOf(RankWith(kept, n, in)));
        };
        if (m_ == t_)
            ForEachCombination(rest_, t_ - 1, [&](const int* kept) { swapped(kept, t_ - 1); });
        else
            ForEachPair(rest_, t_ - 1, outside_, m_ - t_, swapped);
        long change = 0;
        if (!cycles_.Any()) {
            for (std::size_t i = 0; i < lost_.size(); ++i)
                change += (met_[lost_[i]] == 1) - (met_[gained_[i]] == 0);
            return change;
        }
        // Under a cycle the same element may be lost or gained more than once, or both lost and
        // gained: count it by making the move on the counts and taking it back.
        for (std::uint64_t e : lost_)
            change += --met_[e] == 0;
        for (std::uint64_t e : gained_)
            change -= met_[e]++ == 0;
        for (std::uint64_t e : gained_)
            --met_[e];
        for (std::uint64_t e : lost_)
            ++met_[e];
        return change;
    }

    // Makes the move that Evaluate last looked at.
    void Apply(std::size_t index, int out, int in)
    {
        for (std::uint64_t e : lost_)
            Lower(e);
        for (std::uint64_t e : gained_)
            Raise(e);
        Mask& ticket = tickets_[index];
        ForEachKey(ticket, out, [&](std::uint64_t key) {
            std::vector<std::int32_t>& left = holders_[key];
            *std::find(left.begin(), left.end(), std::int32_t(index)) = left.back();
            left.pop_back();
        });
        ticket.Clear(out);
        ticket.Set(in);
        ForEachKey(
            ticket, in, [&](std::uint64_t key) { holders_[key].push_back(std::int32_t(index)); });
    }

private:
    // f(p) for each position of `mask`, increasing.
    template <class F> static void ForEachPosition(const Mask& mask, F&& f)
    {
        for (std::size_t w = 0; w < mask.words.size(); ++w) {
            for (std::uint64_t bits = mask.words[w]; bits != 0; bits &= bits - 1)
                f(int(w * 64) + std::countr_zero(bits));
        }
    }

    // f(rank) for each key (KeySize() positions) of `ticket`; only those that hold `with`, if it
    // is a position.
    template <class F> void ForEachKey(const Mask& ticket, int with, F&& f) const
    {
        std::vector<int>& held = key_scratch_;
        held.clear();
        ForEachPosition(ticket, [&](int p) {
            if (p != with)
                held.push_back(p);
        });
        if (with == NoPosition) {
            ForEachCombination(held, key_size_, [&](const int* key) { f(Rank(key, key_size_)); });
        } else if (key_size_ > 0) {
            ForEachCombination(held, key_size_ - 1,
                [&](const int* key) { f(RankWith(key, key_size_ - 1, with)); });
        }
    }

    // f(merged, n) for the union of an ra-subset of a and an rb-subset of b, for every choice of
    // the two, merged in increasing order (a and b increasing and disjoint).
    template <class F>
    void ForEachPair(
        const std::vector<int>& a, int ra, const std::vector<int>& b, int rb, F&& f) const
    {
        std::array<int, MaxWheelPool> merged;
        ForEachCombination(a, ra, [&](const int* chosen_a) {
            ForEachCombination(b, rb, [&](const int* chosen_b) {
                std::merge(chosen_a, chosen_a + ra, chosen_b, chosen_b + rb, merged.begin());
                f(merged.data(), ra + rb);
            });
        });
    }

    std::uint64_t ElementOf(std::uint64_t rank) const
    {
        return cycles_.Any() ? orbit_[rank] : rank;
    }

    std::uint64_t Rank(const std::vector<int>& c) const { return Rank(c.data(), int(c.size())); }

    // The colex rank of the increasing positions c[0..n).
    std::uint64_t Rank(const int* c, int n) const
    {
        std::uint64_t rank = 0;
        for (int i = 0; i < n; ++i)
            rank += choose_(c[i], i + 1);
        return rank;
    }

    // The colex rank of the increasing positions c[0..n) with `extra` (none of them) among them.
    std::uint64_t RankWith(const int* c, int n, int extra) const
    {
        std::uint64_t rank = 0;
        int i = 0;
        for (; i < n && c[i] < extra; ++i)
            rank += choose_(c[i], i + 1);
        rank += choose_(extra, i + 1);
        for (; i < n; ++i)
            rank += choose_(c[i], i + 2);
        return rank;
    }

    void Raise(std::uint64_t e)
    {
        if (met_[e]++ == 0) {
            const std::int32_t at = place_[e];
            const std::uint32_t last = unmet_.back();
            unmet_[std::size_t(at)] = last;
            place_[last] = at;
            unmet_.pop_back();
            place_[e] = -1;
        }
    }
    void Lower(std::uint64_t e)
    {
        if (--met_[e] == 0) {
            place_[e] = std::int32_t(unmet_.size());
            unmet_.push_back(std::uint32_t(e));
        }
    }

    static constexpr std::uint32_t NoOrbit = ~std::uint32_t(0);

    int v_, k_, t_, m_;
    Cycles cycles_;
    Choose choose_;
    // Under a cycle: the orbit of each drawn-subset (by colex rank) and a member of each orbit.
    std::vector<std::uint32_t> orbit_;
    std::vector<std::uint64_t> representative_;
    std::vector<std::uint16_t> met_;
    std::vector<std::int32_t> place_;
    std::vector<std::uint32_t> unmet_;
    std::vector<Mask> tickets_;
    // The key size, and for each key (by colex rank) the indexes of the tickets that hold it, in
    // no order.
    int key_size_;
    std::vector<std::vector<std::int32_t>> holders_;
    mutable std::vector<int> key_scratch_, member_scratch_;
    // Scratch space of Prepare and Evaluate, kept to spare an allocation a move.
    std::vector<std::uint64_t> lost_, gained_;
    std::vector<int> rest_, outside_;
};

// The greedy start: while an element is unmet, a new ticket begins with `hits` positions of a
// random unmet element and grows one position at a time, each time by the position that meets
// the most unmet elements, ties broken at random.
void Greedy(Cover& cover, Xoshiro256& random)
{
    const int v = cover.V();
    // Kept from one candidate to the next: an allocation each would be most of the work.
    std::vector<int> inside, outside;
    while (cover.Unmet() > 0) {
        std::vector<int> start;
        cover.RandomUnmet(random, start);
        Mask ticket;
        for (int i = 0; i < cover.T(); ++i) {
            const int at = Pick(random, start.size());
            ticket.Set(start[std::size_t(at)]);
            start.erase(start.begin() + at);
        }
        for (int size = cover.T(); size < cover.K(); ++size) {
            FillPositions(ticket, v, true, inside);
            long best_gain = -1;
            int best = -1, ties = 0;
            for (int p = 0; p < v; ++p) {
                if (ticket.Has(p))
                    continue;
                Mask grown = ticket;
                grown.Set(p);
                FillPositions(grown, v, false, outside);
                long gain = 0;
                cover.ForEachUnion(p, inside, cover.T() - 1, outside, cover.M() - cover.T(),
                    [&](std::uint64_t e) { gain += cover.MetCount(e) == 0; });
                if (gain > best_gain) {
                    best_gain = gain;
                    best = p;
                    ties = 1;
                } else if (gain == best_gain && Pick(random, std::size_t(++ties)) == 0) {
                    best = p;
                }
            }
            ticket.Set(best);
        }
        cover.Add(ticket);
    }
}

std::vector<std::vector<int>> AsPositions(const std::vector<Mask>& tickets, int v)
{
    std::vector<std::vector<int>> positions;
    for (const Mask& ticket : tickets)
        positions.push_back(Positions(ticket, v, true));
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Drops the ticket whose loss leaves the fewest elements unmet (the first of equals).
void DropOne(Cover& cover)
{
    std::size_t weakest = 0;
    long fewest = -1;
    for (std::size_t i = 0; i < cover.Tickets().size(); ++i) {
        const long only = cover.OnlyMetBy(i);
        if (fewest < 0 || only < fewest) {
            fewest = only;
            weakest = i;
        }
    }
    cover.Remove(weakest);
}

// One move of the annealing at a time: an unmet element, a ticket that shares hits - 1 of its
// positions (found among the tickets that hold one of the element's positions; any ticket where
// none does), one of the element's positions off the ticket in and the cheapest of the ticket's
// positions off the element out.
class Annealer {
public:
    Annealer(Cover& cover, Xoshiro256& random)
        : cover_(cover)
        , random_(random)
    {
    }

    void Move(double temperature)
    {
        cover_.RandomUnmet(random_, element_);
        Mask target;
        for (int p : element_)
            target.Set(p);
        const std::size_t index = NearTicket(target);
        Split(cover_.Tickets()[index], target);
        if (outs_.empty() || ins_.empty())
            return;
        // Of the numbers that may go out, the one that costs least (a random one among equals);
        // the move is then taken or not as the annealing decides.
        const int in = ins_[std::size_t(Pick(random_, ins_.size()))];
        cover_.Prepare(index, in);
        int out = outs_[0];
        long change = 0;
        int ties = 0;
        for (int candidate : outs_) {
            const long candidate_change = cover_.Evaluate(index, candidate, in);
            if (ties == 0 || candidate_change < change) {
                change = candidate_change;
                out = candidate;
                ties = 1;
            } else if (candidate_change == change && Pick(random_, std::size_t(++ties)) == 0) {
                out = candidate;
            }
        }
        if (outs_.size() > 1)
            cover_.Evaluate(index, out, in);
        if (change <= 0 || UnitReal(random_) < std::exp(-double(change) / temperature))
            cover_.Apply(index, out, in);
    }

    // The group runs' move: of the tickets that share hits - 1 positions with a member of a random
    // unmet element (every shift of it under cycles), every change of one number that makes the
    // ticket meet that member, but none that takes off a number the tabu holds; the one that costs
    // least (a random one among equals), taken or not as the annealing decides. The old move where
    // no ticket is near.
    void BestMove(double temperature)
    {
        cover_.RandomUnmetMembers(random_, members_);
        const std::vector<Mask>& tickets = cover_.Tickets();
        const int shared = cover_.T() - 1;
        Candidate best;
        int ties = 0;
        for (const std::vector<int>& member : members_) {
            const Mask target = MaskOf(member);
            near_.clear();
            if (shared == 0 || cover_.KeySize() != shared) {
                for (std::size_t i = 0; i < tickets.size(); ++i) {
                    if (tickets[i].Common(target) == shared)
                        near_.push_back(i);
                }
            } else {
                // An unmet member shares at most hits - 1 positions with a ticket, so each holder
                // of one of its keys shares exactly those and comes once.
                ForEachCombination(member, shared, [&](const int* key) {
                    for (const std::int32_t i : cover_.Holders(key))
                        near_.push_back(std::size_t(i));
                });
            }
            for (const std::size_t index : near_) {
                Split(tickets[index], target);
                for (const int in : ins_) {
                    cover_.Prepare(index, in);
                    for (const int out : outs_) {
                        if (tabu_until_.size() > Slot(index, out)
                            && tabu_until_[Slot(index, out)] > clock_)
                            continue;
                        const long change = cover_.Evaluate(index, out, in);
                        if (ties == 0 || change < best.change) {
                            best = { index, out, in, change };
                            ties = 1;
                        } else if (change == best.change
                            && Pick(random_, std::size_t(++ties)) == 0) {
                            best = { index, out, in, change };
                        }
                    }
                }
            }
        }
        ++clock_;
        if (ties == 0) {
            Move(temperature);
            return;
        }
        if (best.change > 0 && UnitReal(random_) >= std::exp(-double(best.change) / temperature))
            return;
        cover_.Prepare(best.index, best.in);
        cover_.Evaluate(best.index, best.out, best.in);
        cover_.Apply(best.index, best.out, best.in);
        if (tabu_until_.size() <= Slot(best.index, best.in))
            tabu_until_.resize(Slot(best.index, best.in) + 1, 0);
        tabu_until_[Slot(best.index, best.in)]
            = clock_ + TabuTenure + long(Bounded(random_, std::uint64_t(TabuTenure)));
    }

private:
    struct Candidate {
        std::size_t index = 0;
        int out = 0;
        int in = 0;
        long change = 0;
    };

    static std::size_t Slot(std::size_t index, int position)
    {
        return index * std::size_t(MaxWheelPool) + std::size_t(position);
    }

    // The positions of `ticket` off `target` into outs_, those of `target` off the ticket into
    // ins_.
    void Split(const Mask& ticket, const Mask& target)
    {
        outs_.clear();
        ins_.clear();
        for (int p = 0; p < cover_.V(); ++p) {
            if (ticket.Has(p) && !target.Has(p))
                outs_.push_back(p);
            else if (!ticket.Has(p) && target.Has(p))
                ins_.push_back(p);
        }
    }

    // A random ticket of those that share hits - 1 positions with `target` and hold its position
    // of a random place (for hits 1, of all the tickets); a random ticket where there is none.
    std::size_t NearTicket(const Mask& target)
    {
        const std::vector<Mask>& tickets = cover_.Tickets();
        const int shared = cover_.T() - 1;
        std::size_t chosen = std::size_t(Pick(random_, tickets.size()));
        if (shared == 0) {
            for (int attempt = 0; attempt < NearAttempts && tickets[chosen].Common(target) != 0;
                 ++attempt)
                chosen = std::size_t(Pick(random_, tickets.size()));
            return chosen;
        }
        // A random key of the element's positions, kept in increasing order.
        key_ = element_;
        for (int i = 0; i < cover_.KeySize(); ++i)
            std::swap(key_[std::size_t(i)],
                key_[std::size_t(i + Pick(random_, key_.size() - std::size_t(i)))]);
        std::sort(key_.begin(), key_.begin() + cover_.KeySize());
        const std::vector<std::int32_t>& holders = cover_.Holders(key_.data());
        if (cover_.KeySize() == shared) {
            // An unmet element shares at most hits - 1 positions with any ticket: every holder
            // of the key is near.
            return holders.empty()
                ? chosen
                : std::size_t(holders[std::size_t(Pick(random_, holders.size()))]);
        }
        near_.clear();
        for (const std::int32_t i : holders) {
            if (tickets[std::size_t(i)].Common(target) == shared)
                near_.push_back(std::size_t(i));
        }
        return near_.empty() ? chosen : near_[std::size_t(Pick(random_, near_.size()))];
    }

    Cover& cover_;
    Xoshiro256& random_;
    std::vector<int> element_, key_, outs_, ins_;
    std::vector<std::vector<int>> members_;
    std::vector<std::size_t> near_;
    // The moves made so far, and for each ticket and position (Slot) the move until which the
    // tabu keeps that position on that ticket.
    long clock_ = 0;
    std::vector<long> tabu_until_;
};

double RunTemperature(int run)
{
    const double share = double(run % FirstGroupRun) / double(FirstGroupRun - 1);
    return CoolestTemperature * std::pow(HottestTemperature / CoolestTemperature, share);
}

// The tickets of `base` and all their shifts under `cycles`, each once.
std::vector<Mask> Developed(const std::vector<Mask>& base, Cycles cycles, int v)
{
    std::vector<std::vector<int>> all;
    for (const Mask& ticket : base) {
        const std::vector<int> positions = Positions(ticket, v, true);
        for (int shift = 0; shift < cycles.length; ++shift) {
            std::vector<int> shifted = positions;
            for (int& p : shifted)
                p = cycles.Turn(p, shift);
            std::sort(shifted.begin(), shifted.end());
            all.push_back(shifted);
        }
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::vector<Mask> tickets;
    for (const std::vector<int>& positions : all)
        tickets.push_back(MaskOf(positions));
    return tickets;
}

// The lowest run whose wheel met the lower bound so far (WheelRuns while none has): a run above
// it can no longer be picked (the smallest wheel wins, the lowest run among equals) and stops.
using LowestAtBound = std::atomic<int>;

// Lowers `lowest` to `run`, the run that just met the bound.
void MetBound(LowestAtBound& lowest, int run)
{
    int seen = lowest.load(std::memory_order_relaxed);
    while (run < seen && !lowest.compare_exchange_weak(seen, run, std::memory_order_relaxed)) { }
}

// Counts a run's moves to the progress, in batches; says when a cancel came or a lower run met
// the bound.
class MoveCounter {
public:
    MoveCounter(Progress* progress, const LowestAtBound& lowest, int run)
        : progress_(progress)
        , lowest_(lowest)
        , run_(run)
    {
    }
    // One move more; false once the run is to stop.
    bool Count()
    {
        ++counted_;
        if (++unreported_ < ReportEvery)
            return true;
        if (progress_)
            progress_->done.fetch_add(unreported_, std::memory_order_relaxed);
        unreported_ = 0;
        return !Stopped();
    }
    // A run that ends early (a wheel of one ticket, or at the bound) counts the moves it did not
    // need as done.
    void Finish(long moves)
    {
        if (progress_ && !progress_->Cancelled())
            progress_->done.fetch_add(moves - (counted_ - unreported_), std::memory_order_relaxed);
    }
    long Counted() const { return counted_; }
    bool Stopped() const
    {
        return (progress_ && progress_->Cancelled())
            || lowest_.load(std::memory_order_relaxed) < run_;
    }

private:
    Progress* progress_;
    const LowestAtBound& lowest_;
    int run_;
    long counted_ = 0;
    long unreported_ = 0;
};

// The annealing of `cover` until `moves` moves are counted, a stop, or a wheel that `success`
// says is at the lower bound: at each success the tickets are offered to `success`, and the
// weakest one is dropped. The group runs' move where `best_moves`, the plain one otherwise.
template <class Success>
void Anneal(Cover& cover, Xoshiro256& random, double temperature, long moves, MoveCounter& counter,
    bool best_moves, Success&& success)
{
    if (counter.Stopped())
        return;
    Annealer annealer(cover, random);
    while (counter.Counted() < moves && cover.Tickets().size() > 1) {
        if (cover.Unmet() == 0) {
            if (success(cover.Tickets()))
                return;
            DropOne(cover);
        } else if (best_moves) {
            annealer.BestMove(temperature);
        } else {
            annealer.Move(temperature);
        }
        if (!counter.Count())
            break;
    }
    if (cover.Unmet() == 0)
        success(cover.Tickets());
}

// The groups of the group runs, by turns: `count` equal cycles side by side (or, with count 0,
// an involution: cycles of two) and at least `fixed` positions after them, as few as fill the
// pool; a single cycle of the pool less `fixed` where `count` is 1. The measured use of some: the
// best known wheel of 23 numbers "3 if 3", 187 tickets, came out of the runs under two cycles of 11
// (17 base tickets) and four cycles of 5; of 35 numbers, runs under a cycle of 34 came nearest.
struct GroupKind {
    int count;
    int fixed;
};
constexpr GroupKind GroupKinds[] = {
    { 2, 1 },
    { 0, 1 },
    { 3, 1 },
    { 3, 0 },
    { 5, 0 },
    { 1, 1 },
    { 1, 0 },
    { 2, 0 },
    { 0, 0 },
    { 4, 0 },
    { 1, 2 },
    { 1, 3 },
    { 2, 3 },
    { 3, 3 },
    { 5, 1 },
};

// The shifts of group run `group` (0, 1, ...); none where the cycles would be shorter than two
// positions or hold no more positions than a ticket.
Cycles GroupCycles(const WheelProblem& problem, int group)
{
    const int v = problem.PoolSize();
    const GroupKind kind = GroupKinds[std::size_t(group) % std::size(GroupKinds)];
    Cycles cycles;
    if (kind.count == 1) {
        cycles = { v - kind.fixed, 1 };
    } else if (kind.count == 0) {
        cycles = { 2, (v - kind.fixed) / 2 };
    } else {
        cycles = { (v - kind.fixed) / kind.count, kind.count };
    }
    return cycles.length >= 2 && cycles.length * cycles.count > problem.ticket_size ? cycles
                                                                                    : Cycles {};
}

// The cycles of a run's cyclic start, or none, where the pool's orbits are few enough to count:
// of every CyclicTurns runs the first has no single cycle, and every second of those runs has
// SplitCycles equal cycles of the pool less one instead, where they divide it (the best start
// measured for 25 numbers "3 if 3": three cycles of 8); the others take turns at the single
// cycles of CycleFixed, where the pool has more positions than a ticket beside the fixed ones.
Cycles RunCycles(const WheelProblem& problem, int run)
{
    if (ChooseReal(problem.PoolSize(), problem.guarantee.drawn) > MaxCyclicSubsets)
        return {};
    if (run >= FirstGroupRun)
        return GroupCycles(problem, run - FirstGroupRun);
    if (run % CyclicTurns == 0) {
        const int split = problem.PoolSize() - 1;
        const bool splits
            = run / CyclicTurns % 2 == 1 && split % SplitCycles == 0 && split / SplitCycles > 1;
        return splits ? Cycles { split / SplitCycles, SplitCycles } : Cycles {};
    }
    const int turn = run - run / CyclicTurns - 1;
    const int length = problem.PoolSize() - CycleFixed[std::size_t(turn) % std::size(CycleFixed)];
    return length > problem.ticket_size ? Cycles { length } : Cycles {};
}

// One run: the greedy start from stream `run` of `seed` (a known design instead where DesignStart
// has a smaller one), and for a cyclic run the smaller of it and the best cyclic wheel that a share
// of the moves finds by annealing base tickets; then the rest of the `moves` moves of the
// annealing, one ticket fewer at each success, until a wheel meets the lower bound `bound` (none
// can be smaller) or a lower run's does. The smallest wheel met, as increasing positions 0..v-1 of
// the pool; the greedy start's size in `greedy_size`, the moves made in `made`.
std::vector<std::vector<int>> SearchWheelRun(const WheelProblem& problem, std::uint64_t seed,
    int run, long moves, std::uint64_t bound, LowestAtBound& lowest, int& greedy_size, long& made,
    Progress* progress)
{
    Xoshiro256 random = StreamFor(seed, std::uint64_t(run));
    Cover cover(problem);
    Greedy(cover, random);
    greedy_size = int(cover.Tickets().size());
    if (const PositionWheel design = DesignStart(problem);
        !design.empty() && design.size() < cover.Tickets().size()) {
        cover = Cover(problem);
        for (const std::vector<int>& positions : design)
            cover.Add(MaskOf(positions));
    }
    std::vector<Mask> best = cover.Tickets();
    const double temperature = RunTemperature(run);
    MoveCounter counter(progress, lowest, run);
    if (const Cycles cycles = RunCycles(problem, run); cycles.Any()) {
        const auto developed_success = [&](const std::vector<Mask>& tickets) {
            std::vector<Mask> developed = Developed(tickets, cycles, problem.PoolSize());
            if (developed.size() < best.size())
                best = std::move(developed);
            return best.size() <= bound;
        };
        if (run < FirstGroupRun) {
            Cover base(problem, cycles);
            Greedy(base, random);
            Anneal(base, random, temperature, long(double(moves) * CyclicShare), counter, false,
                developed_success);
        }
        // A group run's rounds: each from a greedy start of its own, at a temperature of the
        // ladder that the run's index turns, so that each kind of group meets every temperature.
        for (int round = 0; run >= FirstGroupRun && round < GroupRounds && best.size() > bound;
             ++round) {
            Cover base(problem, cycles);
            Greedy(base, random);
            const double rung = double((round + run) % GroupRounds) / double(GroupRounds - 1);
            Anneal(base, random, GroupCoolest * std::pow(GroupHottest / GroupCoolest, rung),
                long(double(moves) * GroupShare * double(round + 1) / double(GroupRounds)), counter,
                true, developed_success);
        }
        if (best.size() < cover.Tickets().size()) {
            cover = Cover(problem);
            for (const Mask& ticket : best)
                cover.Add(ticket);
        }
    }
    Anneal(
        cover, random, temperature, moves, counter, false, [&](const std::vector<Mask>& tickets) {
            if (tickets.size() < best.size())
                best = tickets;
            return best.size() <= bound;
        });
    if (best.size() <= bound)
        MetBound(lowest, run);
    made = counter.Counted();
    counter.Finish(moves);
    return AsPositions(best, problem.PoolSize());
}

// A run's wheel (as positions), greedy size and moves made.
struct RunWheel {
    std::vector<std::vector<int>> wheel;
    int greedy = 0;
    long moves = 0;
};

} // namespace

long WheelEffortFor(const WheelProblem& problem)
{
    const int v = problem.PoolSize(), k = problem.ticket_size;
    const WheelGuarantee g = problem.guarantee;
    const double elements = ChooseReal(v, g.drawn);
    const double scale = std::max(1.0, ChooseReal(v - k - 1, g.drawn - g.hits));
    const double more = g.hits == 2 && g.drawn == 2 ? PairCoveringMoves : 1;
    const double moves = std::clamp(more * MovesPerElement * elements / scale,
        double(MinDefaultWheelEffort), more * double(MaxDefaultWheelEffort));
    return long(std::min(moves, more * MaxDefaultWork / scale));
}

std::variant<WheelResult, std::string> BuildWheel(
    const WheelProblem& problem, const WheelOptions& options)
{
    if (const std::string fault = WheelFault(problem); !fault.empty())
        return fault;
    WheelResult result;
    result.lower_bound = WheelLowerBound(problem);
    result.best_known = BestKnownWheelSize(problem);
    if (result.lower_bound > std::uint64_t(options.max_tickets))
        return "every such wheel needs at least " + std::to_string(result.lower_bound)
            + " tickets, more than the most allowed (" + std::to_string(options.max_tickets) + ")";

    const long effort = options.effort.value_or(WheelEffortFor(problem));
    const long per_run = std::max(0L, effort) / WheelRuns;
    if (options.progress)
        options.progress->total = per_run * WheelRuns;
    LowestAtBound lowest_at_bound { WheelRuns };
    std::vector<RunWheel> runs(WheelRuns);
    // The runs begin in their order, so that a low run that meets the bound stops the rest
    // soonest; a thread takes the next run as soon as it is free, since a group run takes three
    // to ten times as long as a plain one.
    RunEachIndex(WheelRuns, ThreadsFor(options.threads, WheelRuns, 1), [&](long run) {
        RunWheel& mine = runs[std::size_t(run)];
        mine.wheel = SearchWheelRun(problem, options.seed, int(run), per_run, result.lower_bound,
            lowest_at_bound, mine.greedy, mine.moves, options.progress);
    });
    for (const RunWheel& run : runs)
        result.moves += run.moves;

    // The smallest wheel, the lowest run among equals, and the greedy start it grew from.
    std::size_t chosen = 0;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        if (!runs[run].wheel.empty()
            && (runs[chosen].wheel.empty() || runs[run].wheel.size() < runs[chosen].wheel.size()))
            chosen = run;
    }
    result.cancelled = options.progress && options.progress->Cancelled();
    if (runs[chosen].wheel.empty())
        return std::string("the search was cancelled before its first wheel");
    result.greedy_size = runs[chosen].greedy;
    for (const std::vector<int>& positions : runs[chosen].wheel) {
        WheelTicket ticket;
        for (int p : positions)
            ticket.push_back(problem.pool[std::size_t(p)]);
        std::sort(ticket.begin(), ticket.end());
        result.tickets.push_back(ticket);
    }
    std::sort(result.tickets.begin(), result.tickets.end());
    if (int(result.tickets.size()) > options.max_tickets)
        return "no wheel of at most " + std::to_string(options.max_tickets)
            + " tickets found (the smallest had " + std::to_string(result.tickets.size()) + ")";
    const WheelCheck check = CheckWheel(problem, result.tickets);
    if (!check.proved)
        return "the wheel found failed its proof: " + check.failure;
    result.verified = true;
    return result;
}

} // namespace qv::stats
