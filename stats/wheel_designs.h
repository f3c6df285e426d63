// Known designs the wheel search starts from where one fits the problem: wheels built by a
// construction, as positions 0..v-1 of the pool.
#pragma once

#include "stats/wheel_problem.h"

#include <vector>

namespace qv::stats {

// A wheel as the increasing positions of each ticket.
using PositionWheel = std::vector<std::vector<int>>;

// `position` turned by `shift` under `count` cycles of `length` positions side by side (0..length
// - 1, then length..2 length - 1, ...), each turned by the same step mod length; the positions
// after the cycles stay fixed. The designs' base tickets and the search's cyclic starts both
// shift this way.
constexpr int TurnedPosition(int position, int shift, int length, int count)
{
    if (position >= length * count)
        return position;
    return position - position % length + (position % length + shift) % length;
}

// 66 tickets of five of 36 numbers that hold every pair of them ("2 if 2"), the best size known:
// a resolvable design of pairs by quadruples on 28 points with a new point added to each of its
// nine parallel classes, less one of its points (see the .cpp file).
PositionWheel PairWheelOf36();

// 53 tickets of five of 32 numbers "2 if 2" (the best known size is 52, Schönheim's bound): the
// shifts of 13 base tickets under six cycles of 5 numbers turned together, numbers 30 and 31
// fixed (see the .cpp file).
PositionWheel PairWheelOf32();

// 54 tickets of five of 33 numbers "2 if 2", the fewest possible (the best known size in our table
// is 55): the shifts of 18 base tickets under ten cycles of 3 numbers turned together, numbers 30
// to 32 fixed (see the .cpp file).
PositionWheel PairWheelOf33();

// The 260 tickets of five of 26 numbers that hold every three of them exactly once: a Steiner
// system S(3, 5, 26), the shifts mod 26 of ten base tickets (see the .cpp file). It meets
// Schönheim's bound, so no wheel of 26 numbers "3 if 3" is smaller.
PositionWheel TripleSystemOf26();

// 152 tickets of five of 21 numbers "3 if 3" (the best known size is 151): the shifts of 32 base
// tickets under four cycles of 5 numbers turned together, number 20 fixed (see the .cpp file).
PositionWheel TripleWheelOf21();

// 187 tickets of five of 23 numbers "3 if 3", the best size known: the shifts of 17 base tickets
// under two cycles of 11 numbers turned together, number 22 fixed (see the .cpp file).
PositionWheel TripleWheelOf23();

// 233 tickets of five of 24 numbers "3 if 3" (the best known size is 231): TripleWheelOf23 with
// number 23 added, with the pair quadruples of 23 numbers.
PositionWheel TripleWheelOf24();

// The same for 25 numbers: the Steiner system less its last number, whose 50 tickets get another
// number in its place (260 tickets; the best known size is 256).
PositionWheel TripleWheelOf25();

// 496 tickets of five of 31 numbers "3 if 3" (the best known size in our table is 504): the
// shifts mod 31 of 16 base tickets (see the .cpp file).
PositionWheel TripleWheelOf31();

// A wheel of v numbers "3 if 3" with number v added: its tickets and, for each quadruple of a set
// that holds every pair of 0..v-1, the quadruple with v. Every three of 0..v either lie among
// 0..v-1 or are v and a pair of them, so the result is a wheel of v + 1 numbers "3 if 3".
PositionWheel WithNumberAdded(const PositionWheel& wheel, int v, const PositionWheel& quadruples);

// `wheel` of v numbers "3 if 3" less, in its order, each ticket whose every three lie on another
// ticket not yet dropped: what is left holds every three still, and no ticket of it can go.
PositionWheel WithoutRedundantTickets(const PositionWheel& wheel, int v);

// Quadruples of 0..v-1 that hold every pair of them, for v = 23 and 26 <= v <= 29 (empty for any
// other v): 46, 59, 63 and 73 for 23, 26, 28 and 29 numbers, the fewest possible, and 63 for 27
// numbers, whose bound is 61 (see the .cpp file).
PositionWheel PairQuadruples(int v);

// The wheels of 27 to 30 numbers "3 if 3" grown from the Steiner system of 26 one number at a
// time, each number with the pair quadruples of the numbers before it, less the tickets that the
// others make redundant (empty for any other v).
// For 27 numbers its 319 tickets meet Schönheim's bound, so no wheel of 27 numbers is smaller.
PositionWheel TripleWheelGrown(int v);

// The construction's wheel for `problem`, or an empty one where none fits: tickets of five,
// 32, 33 and 36 numbers "2 if 2", and 21 and 23 to 31 numbers "3 if 3".
PositionWheel DesignStart(const WheelProblem& problem);

} // namespace qv::stats
