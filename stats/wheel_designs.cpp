// The constructions behind the wheel search's known-design starts.
//
// PairWheelOf36. A resolvable 2-(28, 4, 1) design exists (Hanani, Ray-Chaudhuri and Wilson, "On
// resolvable designs", Discrete Math. 3 (1972), for every v = 4 mod 12): 63 quadruples that hold
// every pair of 28 points once, in nine parallel classes of seven. Adding a new point c_i to every
// quadruple of class i gives tickets of five on 37 points that hold every pair but those of two
// new points: each old point is in one quadruple of each class. Leaving out one old point x turns
// the nine tickets that held it (one a class) into {three old points, c_i}; the fifth number of
// each is another new point c_f(i), and three more tickets hold the pairs of new points that these
// nine leave out. The design used is 1-rotational: its points are Z_9 x {0, 1, 2} and a fixed
// point (which is the point left out), and its classes are the shifts mod 9 of one class, whose
// seven quadruples are the fixed point with 0 of each row and the six below; that base class was
// found by an exhaustive search, and the checker proves the wheel (tests).
//
// TripleSystemOf26. A cyclic S(3, 5, 26): the ten base tickets below and their shifts mod 26 hold
// every three of 0..25 exactly once (2600 triples, ten in each of 260 tickets). Under the shifts
// the triples fall into 100 orbits of 26 and the 5-sets into orbits of 26; the base tickets are an
// exact cover of the 100 orbits by ten orbits of 5-sets, which a backtracking search over the
// 2032 orbits of 5-sets whose ten triples lie in distinct orbits found. Leaving out number 25
// turns the 50 tickets that held it (an S(2, 4, 25)) into quadruples, each of which takes the
// lowest number it lacks as its fifth: every three of 0..24 still lie on a ticket.
//
// TripleWheelOf21. Base tickets found by simulated annealing over the base tickets of four cycles
// of 5 turned together and a fixed number, with the orbits of triples as the elements to meet
// (as for the pair wheels of 32 and 33 numbers below); two of them are whole cycles, which the
// shifts leave as they are, so 152 = 2 + 30 * 5 tickets.
//
// TripleWheelOf23. The wheel search's group runs under two cycles of 11 and a fixed number found a
// wheel of 23 numbers "3 if 3" of 187 tickets, the best size known: the shifts of the 17 base
// tickets below, as positions 0..10 of the first cycle, 11..21 of the second and the fixed 22.
//
// TripleWheelOf24. The pair quadruples of 23 numbers are the shifts mod 23 of {0, 1, 3, 10} and
// {0, 4, 9, 15}, whose 24 differences take in every nonzero residue mod 23 (an exhaustive search
// of pairs of base quadruples found them): 46 quadruples, Schönheim's bound
// ceil(23/4 * ceil(22/3)). With number 23 added to each they grow the 187 tickets to a wheel of 24
// numbers of 233, none of them redundant.
//
// PairWheelOf32, PairWheelOf33. Base tickets found by simulated annealing over the base tickets of
// a group, with the orbits of the pairs as the elements to meet: the method of the wheel search's
// group runs, run for longer under groups that the search does not try, and each wheel proved by
// the checker (tests). 32 numbers: six cycles of 5 turned together and two fixed numbers; three
// of the base tickets are whole cycles, which the shifts leave as they are, so 53 = 3 + 10 * 5
// tickets. 33 numbers: ten cycles of 3 and three fixed numbers, 54 = 18 * 3 tickets; every number
// but the six on nine tickets meets each other number exactly once, and 54 is the lower bound of
// stats/wheel_check (Schönheim's, 53, and one more), so no wheel of 33 numbers is smaller.
//
// TripleWheelOf31. A wheel invariant under the 155 maps p -> 2^i p + b mod 31: under them the
// triples fall into 29 orbits and the 5-sets into 1101, and a backtracking search over the orbits
// of 5-sets for a set that meets every orbit of triples found four, of [0 1 2 6 24],
// [0 1 4 10 26], [0 1 7 14 27] (155 tickets each) and [0 1 17 25 29] (31). As shifts mod 31 alone
// they are the 16 base tickets below, 496 tickets; 4030 of the 4495 triples lie on one ticket and
// 465 on two. None of 495 or fewer is invariant under that group (the same search, exhausted).
//
// TripleWheelGrown. Adding a number to a wheel "3 if 3" takes a set of quadruples that holds every
// pair of the old numbers (a pair covering), each with the new number. The pair coverings:
// - 26 numbers: the 50 tickets of the Steiner system through number 25, less 25 (an S(2, 4, 25)),
//   and 25 with nine triples that take in 0..24; 59 = ceil(26/4 * ceil(25/3)), Schönheim's bound
//   for pairs by quadruples, so with the 260 tickets the wheel of 27 numbers has 319 = C(27, 5, 3)
//   tickets, its bound;
// - 28 numbers: the resolvable 2-(28, 4, 1) design above with its fixed point as 27, 63 quadruples
//   that hold every pair once;
// - 27 numbers: the same less 27, whose nine quadruples take the lowest number each lacks in its
//   place (63; the bound is 61);
// - 29 numbers: the 28 numbers' design and 28 with ten triples that take in 0..27 (73, the bound).
#include "stats/wheel_designs.h"

#include <algorithm>
#include <array>

namespace qv::stats {

namespace {

constexpr int Shifts = 9;
constexpr int Rows = 3;
// The new points c_0..c_8 follow the 27 old ones.
constexpr int FirstNew = Shifts * Rows;

struct Point {
    int shift;
    int row;
};

// The base class but for the quadruple of the fixed point: each point as (element of Z_9, row).
constexpr std::array<std::array<Point, 4>, 6> BaseQuadruples { {
    { { { 1, 0 }, { 2, 1 }, { 3, 1 }, { 6, 1 } } },
    { { { 2, 0 }, { 7, 0 }, { 5, 1 }, { 1, 2 } } },
    { { { 3, 0 }, { 5, 0 }, { 6, 0 }, { 7, 2 } } },
    { { { 4, 0 }, { 1, 1 }, { 8, 1 }, { 2, 2 } } },
    { { { 8, 0 }, { 7, 1 }, { 4, 2 }, { 5, 2 } } },
    { { { 4, 1 }, { 3, 2 }, { 6, 2 }, { 8, 2 } } },
} };

// The fifth number c_f(i) of class i's ticket that held the fixed point: classes 0, 1 and 2 point
// at each other in a ring and each of them is pointed at by two more, so that c_0, c_1 and c_2
// share a pair with four new points each and the three tickets below hold every other pair.
constexpr std::array<int, Shifts> PartnerOfClass { 1, 2, 0, 0, 0, 1, 1, 2, 2 };
constexpr std::array<std::array<int, 5>, 3> NewPointTickets { {
    { 0, 5, 6, 7, 8 },
    { 1, 3, 4, 7, 8 },
    { 2, 3, 4, 5, 6 },
} };

// The position of point p shifted by `shift`: row by row, Z_9 within a row.
constexpr int Position(Point p, int shift) { return p.row * Shifts + (p.shift + shift) % Shifts; }

constexpr int TicketSize = 5;
constexpr int PairPool = 36;

constexpr int TriplePool = 26;
// The base tickets of the Steiner system, as numbers mod 26.
constexpr std::array<std::array<int, 5>, 10> TripleBase { {
    { 0, 2, 4, 9, 21 },
    { 0, 1, 6, 11, 12 },
    { 0, 2, 11, 14, 17 },
    { 0, 1, 3, 9, 13 },
    { 0, 1, 2, 5, 23 },
    { 0, 1, 7, 8, 17 },
    { 0, 1, 14, 18, 24 },
    { 0, 2, 6, 13, 18 },
    { 0, 2, 10, 15, 22 },
    { 0, 3, 7, 10, 18 },
} };

// The wheel of 21 numbers: four cycles of 5 and the fixed number after them.
constexpr int Cycle21 = 5;
constexpr int Cycles21 = 4;
constexpr int TriplePool21 = Cycle21 * Cycles21 + 1;
constexpr std::array<std::array<int, 5>, 32> TripleBase21 { {
    { 0, 1, 2, 3, 4 },
    { 0, 1, 10, 13, 20 },
    { 0, 2, 9, 14, 17 },
    { 0, 2, 15, 16, 20 },
    { 0, 4, 7, 13, 19 },
    { 0, 4, 8, 11, 18 },
    { 0, 7, 9, 10, 18 },
    { 1, 3, 12, 13, 14 },
    { 1, 6, 13, 18, 19 },
    { 1, 7, 8, 10, 15 },
    { 2, 3, 4, 8, 15 },
    { 2, 3, 9, 13, 18 },
    { 2, 4, 5, 12, 16 },
    { 2, 4, 7, 9, 12 },
    { 2, 5, 6, 10, 17 },
    { 2, 5, 9, 19, 20 },
    { 2, 7, 8, 16, 18 },
    { 2, 7, 11, 15, 17 },
    { 2, 10, 11, 15, 18 },
    { 3, 6, 9, 10, 19 },
    { 3, 7, 9, 14, 20 },
    { 4, 8, 9, 10, 20 },
    { 4, 10, 16, 18, 19 },
    { 4, 11, 14, 15, 16 },
    { 5, 6, 7, 8, 9 },
    { 5, 9, 10, 11, 13 },
    { 6, 9, 13, 14, 15 },
    { 6, 9, 16, 17, 18 },
    { 6, 10, 14, 18, 20 },
    { 7, 12, 14, 16, 17 },
    { 8, 14, 16, 19, 20 },
    { 11, 12, 14, 17, 20 },
} };

// The wheel of 23 numbers: two cycles of 11 and the fixed number after them.
constexpr int Cycle23 = 11;
constexpr int Cycles23 = 2;
constexpr int TriplePool23 = Cycle23 * Cycles23 + 1;
constexpr std::array<std::array<int, 5>, 17> TripleBase23 { {
    { 0, 1, 2, 6, 9 },
    { 0, 1, 3, 12, 20 },
    { 0, 1, 4, 15, 16 },
    { 0, 1, 7, 13, 17 },
    { 0, 1, 11, 14, 21 },
    { 0, 1, 18, 19, 22 },
    { 0, 2, 5, 13, 15 },
    { 0, 2, 7, 16, 21 },
    { 0, 2, 12, 14, 17 },
    { 0, 2, 18, 20, 22 },
    { 0, 3, 16, 17, 19 },
    { 0, 3, 18, 21, 22 },
    { 0, 4, 11, 18, 22 },
    { 0, 4, 12, 13, 19 },
    { 0, 5, 11, 16, 20 },
    { 0, 5, 12, 18, 22 },
    { 11, 12, 13, 17, 20 },
} };
// The base quadruples, mod 23, of the pair quadruples of 23 numbers.
constexpr std::array<std::array<int, 4>, 2> PairBase23 { {
    { 0, 1, 3, 10 },
    { 0, 4, 9, 15 },
} };

// The pair wheels of 32 and 33 numbers: six cycles of 5 and two fixed numbers; ten cycles of 3
// and three fixed numbers.
constexpr int Cycle32 = 5;
constexpr int Cycles32 = 6;
constexpr int PairPool32 = 32;
constexpr std::array<std::array<int, 5>, 13> PairBase32 { {
    { 0, 1, 2, 3, 4 },
    { 0, 6, 10, 20, 22 },
    { 0, 11, 15, 19, 26 },
    { 1, 5, 18, 30, 31 },
    { 2, 7, 10, 27, 29 },
    { 3, 5, 10, 16, 26 },
    { 3, 19, 22, 24, 27 },
    { 4, 7, 13, 21, 22 },
    { 5, 6, 7, 8, 9 },
    { 5, 12, 17, 19, 23 },
    { 7, 17, 24, 25, 26 },
    { 10, 11, 12, 13, 14 },
    { 13, 22, 26, 30, 31 },
} };
constexpr int Cycle33 = 3;
constexpr int Cycles33 = 10;
constexpr int PairPool33 = 33;
constexpr std::array<std::array<int, 5>, 18> PairBase33 { {
    { 0, 4, 18, 23, 32 },
    { 0, 6, 8, 11, 27 },
    { 1, 2, 14, 17, 26 },
    { 1, 3, 24, 27, 29 },
    { 1, 4, 20, 30, 31 },
    { 1, 10, 11, 12, 18 },
    { 2, 6, 16, 21, 23 },
    { 3, 5, 6, 10, 13 },
    { 3, 8, 16, 17, 18 },
    { 3, 12, 21, 23, 28 },
    { 4, 10, 16, 24, 26 },
    { 6, 18, 20, 25, 29 },
    { 7, 13, 23, 24, 30 },
    { 8, 13, 26, 31, 32 },
    { 9, 16, 27, 30, 32 },
    { 10, 15, 21, 27, 31 },
    { 11, 20, 21, 23, 26 },
    { 13, 14, 15, 18, 28 },
} };

// The wheel of 31 numbers, mod 31.
constexpr int TriplePool31 = 31;
constexpr std::array<std::array<int, 5>, 16> TripleBase31 { {
    { 0, 1, 2, 6, 24 },
    { 0, 1, 3, 12, 16 },
    { 0, 1, 4, 10, 26 },
    { 0, 1, 5, 21, 28 },
    { 0, 1, 7, 14, 27 },
    { 0, 1, 8, 18, 22 },
    { 0, 1, 9, 20, 26 },
    { 0, 1, 11, 13, 19 },
    { 0, 1, 15, 21, 23 },
    { 0, 1, 17, 25, 29 },
    { 0, 2, 4, 12, 17 },
    { 0, 2, 5, 13, 16 },
    { 0, 2, 7, 22, 26 },
    { 0, 2, 9, 18, 21 },
    { 0, 2, 14, 23, 28 },
    { 0, 3, 6, 10, 21 },
} };

// The resolvable design's points: the 27 of Z_9 on three rows and the fixed point after them.
constexpr int DesignPoints = FirstNew + 1;
constexpr int FixedPoint = FirstNew;
constexpr int GrownFirst = TriplePool + 1;
constexpr int GrownLast = 30;

void SortWheel(PositionWheel& wheel)
{
    for (std::vector<int>& ticket : wheel)
        std::sort(ticket.begin(), ticket.end());
    std::sort(wheel.begin(), wheel.end());
    wheel.erase(std::unique(wheel.begin(), wheel.end()), wheel.end());
}

// The shifts of the `base` tickets under `cycles` cycles of `length` positions side by side, each
// turned by the same step, and the positions after them fixed.
template <std::size_t Size, std::size_t Count>
PositionWheel ShiftsOf(
    const std::array<std::array<int, Size>, Count>& base, int length, int cycles = 1)
{
    PositionWheel wheel;
    for (int shift = 0; shift < length; ++shift) {
        for (const auto& ticket : base) {
            std::vector<int> shifted;
            for (const int p : ticket)
                shifted.push_back(TurnedPosition(p, shift, length, cycles));
            wheel.push_back(shifted);
        }
    }
    SortWheel(wheel);
    return wheel;
}

// The lowest number that `ticket` lacks.
int LowestMissing(const std::vector<int>& ticket)
{
    int missing = 0;
    while (std::find(ticket.begin(), ticket.end(), missing) != ticket.end())
        ++missing;
    return missing;
}

// The resolvable 2-(28, 4, 1) design, class by class (seven quadruples a class); its fixed point is
// number 27.
PositionWheel PairDesignOf28()
{
    PositionWheel design;
    for (int i = 0; i < Shifts; ++i) {
        for (const auto& quadruple : BaseQuadruples) {
            std::vector<int> block;
            for (const Point p : quadruple)
                block.push_back(Position(p, i));
            design.push_back(block);
        }
        std::vector<int> held_fixed { FixedPoint };
        for (int row = 0; row < Rows; ++row)
            held_fixed.push_back(Position({ 0, row }, i));
        design.push_back(held_fixed);
    }
    return design;
}

// Number `apex` with each of the fewest triples of consecutive numbers (mod apex) that take in
// 0..apex-1: quadruples that hold every pair of apex and a lower number.
PositionWheel ThroughApex(int apex)
{
    PositionWheel quadruples;
    for (int first = 0; first < apex; first += 3)
        quadruples.push_back({ first % apex, (first + 1) % apex, (first + 2) % apex, apex });
    return quadruples;
}

} // namespace

PositionWheel PairWheelOf36()
{
    PositionWheel wheel;
    for (int i = 0; i < Shifts; ++i) {
        for (const auto& quadruple : BaseQuadruples) {
            std::vector<int> ticket { FirstNew + i };
            for (const Point p : quadruple)
                ticket.push_back(Position(p, i));
            wheel.push_back(ticket);
        }
        std::vector<int> held_fixed { FirstNew + i, FirstNew + PartnerOfClass[std::size_t(i)] };
        for (int row = 0; row < Rows; ++row)
            held_fixed.push_back(Position({ 0, row }, i));
        wheel.push_back(held_fixed);
    }
    for (const auto& news : NewPointTickets) {
        std::vector<int> ticket;
        for (const int c : news)
            ticket.push_back(FirstNew + c);
        wheel.push_back(ticket);
    }
    SortWheel(wheel);
    return wheel;
}

PositionWheel PairWheelOf32() { return ShiftsOf(PairBase32, Cycle32, Cycles32); }

PositionWheel PairWheelOf33() { return ShiftsOf(PairBase33, Cycle33, Cycles33); }

PositionWheel TripleSystemOf26() { return ShiftsOf(TripleBase, TriplePool); }

PositionWheel TripleWheelOf31() { return ShiftsOf(TripleBase31, TriplePool31); }

PositionWheel TripleWheelOf21() { return ShiftsOf(TripleBase21, Cycle21, Cycles21); }

PositionWheel TripleWheelOf23() { return ShiftsOf(TripleBase23, Cycle23, Cycles23); }

PositionWheel TripleWheelOf24()
{
    return WithNumberAdded(TripleWheelOf23(), TriplePool23, PairQuadruples(TriplePool23));
}

PositionWheel TripleWheelOf25()
{
    constexpr int LeftOut = TriplePool - 1;
    PositionWheel wheel = TripleSystemOf26();
    for (std::vector<int>& ticket : wheel) {
        const auto left_out = std::find(ticket.begin(), ticket.end(), LeftOut);
        if (left_out == ticket.end())
            continue;
        *left_out = LowestMissing(ticket);
    }
    SortWheel(wheel);
    return wheel;
}

PositionWheel WithNumberAdded(const PositionWheel& wheel, int v, const PositionWheel& quadruples)
{
    PositionWheel grown = wheel;
    for (std::vector<int> ticket : quadruples) {
        ticket.push_back(v);
        grown.push_back(ticket);
    }
    SortWheel(grown);
    return grown;
}

PositionWheel PairQuadruples(int v)
{
    constexpr int Steiner25 = TriplePool - 1;
    PositionWheel quadruples;
    if (v == TriplePool23) {
        quadruples = ShiftsOf(PairBase23, TriplePool23);
    } else if (v == TriplePool) {
        for (std::vector<int> ticket : TripleSystemOf26()) {
            const auto held = std::find(ticket.begin(), ticket.end(), Steiner25);
            if (held == ticket.end())
                continue;
            ticket.erase(held);
            quadruples.push_back(ticket);
        }
        const PositionWheel apex = ThroughApex(Steiner25);
        quadruples.insert(quadruples.end(), apex.begin(), apex.end());
    } else if (v == DesignPoints - 1) {
        quadruples = PairDesignOf28();
        for (std::vector<int>& block : quadruples) {
            if (const auto fixed = std::find(block.begin(), block.end(), FixedPoint);
                fixed != block.end())
                *fixed = LowestMissing(block);
        }
    } else if (v == DesignPoints) {
        quadruples = PairDesignOf28();
    } else if (v == DesignPoints + 1) {
        quadruples = PairDesignOf28();
        const PositionWheel apex = ThroughApex(DesignPoints);
        quadruples.insert(quadruples.end(), apex.begin(), apex.end());
    }
    SortWheel(quadruples);
    return quadruples;
}

PositionWheel WithoutRedundantTickets(const PositionWheel& wheel, int v)
{
    const auto triple_index = [v](int a, int b, int c) { return (a * v + b) * v + c; };
    const auto for_each_triple = [&](const std::vector<int>& ticket, const auto& visit) {
        for (std::size_t i = 0; i < ticket.size(); ++i)
            for (std::size_t j = i + 1; j < ticket.size(); ++j)
                for (std::size_t k = j + 1; k < ticket.size(); ++k)
                    visit(triple_index(ticket[i], ticket[j], ticket[k]));
    };
    std::vector<int> held(std::size_t(v * v * v), 0);
    for (const std::vector<int>& ticket : wheel)
        for_each_triple(ticket, [&](int triple) { ++held[std::size_t(triple)]; });
    PositionWheel kept;
    for (const std::vector<int>& ticket : wheel) {
        bool needed = false;
        for_each_triple(
            ticket, [&](int triple) { needed = needed || held[std::size_t(triple)] == 1; });
        if (needed)
            kept.push_back(ticket);
        else
            for_each_triple(ticket, [&](int triple) { --held[std::size_t(triple)]; });
    }
    return kept;
}

PositionWheel TripleWheelGrown(int v)
{
    if (v < GrownFirst || v > GrownLast)
        return {};
    PositionWheel wheel = TripleSystemOf26();
    for (int added = TriplePool; added < v; ++added)
        wheel = WithNumberAdded(wheel, added, PairQuadruples(added));
    return WithoutRedundantTickets(wheel, v);
}

namespace {

// The designs by the problem they fit, with tickets of five: "t if t" of `hits` numbers for a
// pool of `v`. The wheels of 27 to 30 numbers "3 if 3" are grown (TripleWheelGrown).
struct KnownDesign {
    int hits;
    int v;
    PositionWheel (*make)();
};
constexpr KnownDesign KnownDesigns[] = {
    { 2, PairPool32, PairWheelOf32 },
    { 2, PairPool33, PairWheelOf33 },
    { 2, PairPool, PairWheelOf36 },
    { 3, TriplePool21, TripleWheelOf21 },
    { 3, TriplePool23, TripleWheelOf23 },
    { 3, TriplePool23 + 1, TripleWheelOf24 },
    { 3, TriplePool - 1, TripleWheelOf25 },
    { 3, TriplePool, TripleSystemOf26 },
    { 3, TriplePool31, TripleWheelOf31 },
};
constexpr int GrownHits = 3;

} // namespace

PositionWheel DesignStart(const WheelProblem& problem)
{
    if (problem.ticket_size != TicketSize || !problem.guarantee.IsCovering())
        return {};
    const int v = problem.PoolSize();
    for (const KnownDesign& design : KnownDesigns) {
        if (design.hits == problem.guarantee.hits && design.v == v)
            return design.make();
    }
    return problem.guarantee.hits == GrownHits ? TripleWheelGrown(v) : PositionWheel {};
}

} // namespace qv::stats
