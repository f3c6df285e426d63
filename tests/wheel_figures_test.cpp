// A wheel's figures against hand computations and against brute force over every draw of small
// games, with a bonus ball and with a second pool.
#include "stats/odds.h"
#include "stats/wheel_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Calls `visit` with every increasing `size`-subset of 1..n.
template <class Visit> void EachSubset(int n, int size, Visit visit)
{
    // One vector serves the whole recursion, so the visitor gets a reference that holds only
    // during its call and must copy what it wants to keep.
    std::vector<int> chosen;
    // A lambda cannot name itself, so it receives itself as an argument and recurses through that.
    auto step = [&](auto& self, int next) -> void {
        if (int(chosen.size()) == size) {
            visit(chosen);
            return;
        }
        // The bound leaves enough greater numbers for the places still open. With n = 5 and size =
        // 3 the first number goes up to 3, the second up to 4 and the third up to 5, so no branch
        // ends short of a full subset. A size above n gives no subset, and size 0 gives the empty
        // one once.
        for (int number = next; number <= n - (size - int(chosen.size())) + 1; ++number) {
            chosen.push_back(number);
            self(self, number + 1);
            chosen.pop_back();
        }
    };
    step(step, 1);
}

// This is the size of the intersection only while neither list repeats a number: a number standing
// twice in either list would be counted twice.
int Common(const std::vector<int>& a, const std::vector<int>& b)
{
    int common = 0;
    for (int x : a)
        common += int(std::count(b.begin(), b.end(), x));
    return common;
}

// A strict order, as std::map needs: two equal tiers are not below each other. Main numbers decide
// first, then the bonus, then second-pool numbers, so 3 main with the bonus and 0 second ranks
// above 3 main without it and 1 second.
bool TierBelow(const Tier& a, const Tier& b)
{
    if (a.main != b.main)
        return a.main < b.main;
    // The two differ here, so a is the lower one exactly when it is the one without the bonus.
    if (a.bonus != b.bonus)
        return !a.bonus;
    return a.second < b.second;
}

// Gives a tier the operator< that lets it be a map key, with the ranking of TierBelow as the
// order.
struct TierKey {
    Tier tier;
    friend bool operator<(const TierKey& a, const TierKey& b) { return TierBelow(a.tier, b.tier); }
};

struct BruteFigures {
    // The share of draws in which the tier is the best one among all tickets and picks. Each draw
    // has one best tier, so the values add up to 1.
    std::map<TierKey, double> best;
    // The mean number of played tickets that land in the tier per draw. It can exceed 1, and a
    // tier that no draw reached has no entry in either map.
    std::map<TierKey, double> expected;
};

// Every draw of the game, each as likely: the main numbers, then each bonus ball the rest can
// give, then each draw of the second pool; every ticket played with every pick of second-pool
// numbers, and the best tier taken by the ranking of tiers: more main numbers, the bonus, more
// second-pool numbers.
BruteFigures BruteForce(
    const Game& game, const std::vector<WheelTicket>& tickets, const std::vector<int>& second)
{
    // Without a second pool there is still one pick, the empty one. With no pick at all the inner
    // loop would never run and no ticket would be counted.
    std::vector<std::vector<int>> picks = { {} };
    if (game.HasSecondPool())
        picks = SecondPicks(game, second);
    BruteFigures brute;
    double draws = 0;
    std::map<TierKey, double> best_count;
    std::map<TierKey, double> ticket_count;
    EachSubset(game.pool, game.count, [&](const std::vector<int>& main) {
        // Ball 0 stands for a game without a bonus ball. It makes the loop below run once, and it
        // matches no ticket because numbers start at 1.
        std::vector<int> balls = { 0 };
        if (game.bonus) {
            balls.clear();
            for (int ball = 1; ball <= game.pool; ++ball) {
                if (std::count(main.begin(), main.end(), ball) == 0)
                    balls.push_back(ball);
            }
        }
        for (int ball : balls) {
            // Scores one complete draw. For 4/14+2/6 it runs C(14, 4) * C(6, 2) = 1001 * 15 =
            // 15015 times.
            auto play = [&](const std::vector<int>& second_draw) {
                draws += 1;
                // Lies below every real tier, so the first ticket replaces it even when it matches
                // nothing.
                Tier top { -1, false, -1 };
                for (const WheelTicket& ticket : tickets) {
                    for (const std::vector<int>& pick : picks) {
                        const Tier tier { Common(ticket, main),
                            ball != 0 && std::count(ticket.begin(), ticket.end(), ball) > 0,
                            Common(pick, second_draw) };
                        // Counted for each ticket and pick, so a ticket listed twice counts twice
                        // here, while the best tier below is counted once per draw.
                        ticket_count[{ tier }] += 1;
                        if (TierBelow(top, tier))
                            top = tier;
                    }
                }
                best_count[{ top }] += 1;
            };
            if (game.HasSecondPool())
                EachSubset(game.second_pool, game.second_count, play);
            else
                play({});
        }
    });
    // Counts become chances only after the walk, when the total number of draws is known.
    for (const auto& [key, count] : best_count)
        brute.best[key] = count / draws;
    for (const auto& [key, count] : ticket_count)
        brute.expected[key] = count / draws;
    return brute;
}

TEST(WheelFiguresTest, ConditionChanceIsTheHandCount)
{
    // Of the C(36, 5) = 376992 draws, C(20,3) C(16,2) + C(20,4) C(16,1) + C(20,5) = 136800
    // + 77520 + 15504 = 229824 leave at least three numbers in a pool of 20.
    std::vector<int> pool;
    for (int number = 1; number <= 20; ++number)
        pool.push_back(number);
    const WheelFigures figures = FiguresOfWheel(ProgramGame, pool, { { 1, 2, 3, 4, 5 } }, { 3, 3 });
    // The wide tolerance fits a decimal given to six places; the next check holds the same value
    // against the exact fraction.
    EXPECT_NEAR(figures.condition_chance, 0.609626, 5e-7);
    EXPECT_NEAR(figures.condition_chance, 229824.0 / 376992.0, 1e-15);
}

// With one ticket and one pick, the best ticket is that ticket, so both the best chance and the
// expected count must equal the odds of a single ticket.
TEST(WheelFiguresTest, OneTicketHasTheTicketsOwnChances)
{
    struct Case {
        const char* name;
        Game game;
        // Left empty, it stands for all numbers of the game; the test fills it in.
        std::vector<int> pool;
        WheelTicket ticket;
        std::vector<int> second;
    };
    const Case cases[] = {
        { "5/36", ProgramGame, { 2, 4, 6, 8, 10, 12, 14 }, { 4, 8, 10, 12, 14 }, {} },
        { "5/36 whole pool", ProgramGame, {}, { 1, 7, 19, 30, 36 }, {} },
        { "6/49+bonus", { .count = 6, .pool = 49, .bonus = true }, { 3, 5, 7, 11, 13, 17, 19 },
            { 3, 5, 11, 13, 17, 19 }, {} },
        { "5/69+1/26", { .count = 5, .pool = 69, .second_count = 1, .second_pool = 26 },
            { 10, 20, 30, 40, 50 }, { 10, 20, 30, 40, 50 }, { 7 } },
        { "5/50+2/12", { .count = 5, .pool = 50, .second_count = 2, .second_pool = 12 },
            { 1, 2, 3, 4, 5, 6 }, { 1, 2, 4, 5, 6 }, { 3, 11 } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<int> pool = test.pool;
        if (pool.empty()) {
            for (int number = 1; number <= test.game.pool; ++number)
                pool.push_back(number);
        }
        const WheelFigures figures
            = FiguresOfWheel(test.game, pool, { test.ticket }, { 2, 2 }, test.second);
        const std::vector<TierOdds> odds = TicketOdds(test.game);
        ASSERT_TRUE(figures.best_exact);
        // Stops the test before the loop indexes both lists together. The loop also requires the
        // tiers to come in the same order.
        ASSERT_EQ(figures.tiers.size(), odds.size());
        EXPECT_EQ(figures.played, 1u);
        for (std::size_t i = 0; i < odds.size(); ++i) {
            SCOPED_TRACE(std::to_string(odds[i].tier.main) + (odds[i].tier.bonus ? "+b" : "") + "+"
                + std::to_string(odds[i].tier.second));
            EXPECT_EQ(figures.tiers[i].tier, odds[i].tier);
            ASSERT_TRUE(figures.tiers[i].best_chance);
            // The tolerance is relative, since the rarest tiers would pass a fixed one unnoticed.
            // The top tier of 5/69+1/26 has a chance of 1 / 292201338, about 3.4e-9, and there the
            // floor of 1e-18 takes over.
            EXPECT_NEAR(
                *figures.tiers[i].best_chance, odds[i].chance, 1e-12 * odds[i].chance + 1e-18);
            EXPECT_NEAR(figures.tiers[i].expected_tickets, odds[i].chance, 1e-15);
        }
    }
}

TEST(WheelFiguresTest, WalkMatchesEveryDrawOfTheGame)
{
    struct Case {
        const char* name;
        Game game;
        std::vector<int> pool;
        std::vector<WheelTicket> tickets;
        std::vector<int> second;
    };
    const Case cases[] = {
        // A 2-if-3 wheel of pool 1..7 in the program's game, overlapping tickets and a repeat.
        { "5/36", ProgramGame, { 1, 2, 3, 4, 5, 6, 7 },
            { { 1, 2, 3, 4, 5 }, { 3, 4, 5, 6, 7 }, { 1, 2, 5, 6, 7 }, { 1, 2, 3, 4, 5 } }, {} },
        // A pool scattered over the numbers, not in order.
        { "5/36 scattered", ProgramGame, { 33, 2, 17, 9, 25, 30, 11, 4 },
            { { 2, 9, 17, 25, 33 }, { 4, 11, 25, 30, 33 }, { 2, 4, 9, 11, 30 } }, {} },
        { "5/16+bonus", { .count = 5, .pool = 16, .bonus = true }, { 1, 3, 5, 7, 9, 11, 13 },
            { { 1, 3, 5, 7, 9 }, { 5, 7, 9, 11, 13 }, { 1, 3, 9, 11, 13 } }, {} },
        { "4/14+2/6", { .count = 4, .pool = 14, .second_count = 2, .second_pool = 6 },
            { 2, 4, 6, 8, 10, 12 }, { { 2, 4, 6, 8 }, { 6, 8, 10, 12 }, { 2, 4, 10, 12 } },
            { 1, 2, 5 } },
        { "4/12+bonus+1/4",
            { .count = 4, .pool = 12, .bonus = true, .second_count = 1, .second_pool = 4 },
            { 1, 2, 3, 4, 5, 6 }, { { 1, 2, 3, 4 }, { 3, 4, 5, 6 } }, { 2, 3 } },
    };
    // Some of these tiers do not exist in every game, such as 3 with the bonus in a game without
    // one, and must then add nothing to the return.
    const std::vector<TierPrize> prizes = { { { 2, false, 0 }, 1.5 }, { { 3, false, 0 }, 20 },
        { { 3, true, 0 }, 35 }, { { 4, false, 1 }, 400 }, { { 5, false, 0 }, 1e5 } };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const WheelFigures figures
            = FiguresOfWheel(test.game, test.pool, test.tickets, { 2, 3 }, test.second);
        const BruteFigures brute = BruteForce(test.game, test.tickets, test.second);
        ASSERT_TRUE(figures.best_exact);
        double total = 0;
        double expected_return = 0;
        for (const WheelTierFigure& figure : figures.tiers) {
            SCOPED_TRACE(std::to_string(figure.tier.main) + (figure.tier.bonus ? "+b" : "") + "+"
                + std::to_string(figure.tier.second));
            const auto best = brute.best.find({ figure.tier });
            const auto expected = brute.expected.find({ figure.tier });
            ASSERT_TRUE(figure.best_chance);
            // A tier missing from the brute-force map never occurred, so its chance must be 0.
            EXPECT_NEAR(*figure.best_chance, best == brute.best.end() ? 0.0 : best->second, 1e-13);
            EXPECT_NEAR(figure.expected_tickets,
                expected == brute.expected.end() ? 0.0 : expected->second, 1e-13);
            total += *figure.best_chance;
            for (const TierPrize& prize : prizes) {
                if (prize.tier == figure.tier && expected != brute.expected.end())
                    expected_return += prize.amount * expected->second;
            }
        }
        // The loop visits only the tiers the figures list, so a reachable tier left out of them
        // would show up here as a sum below 1.
        EXPECT_NEAR(total, 1.0, 1e-13);
        // Looser than the checks on chances, because errors in them are multiplied by prizes of up
        // to 1e5.
        EXPECT_NEAR(ExpectedReturn(figures, prizes), expected_return, 1e-9);
        // In 4/14+2/6 the second numbers 1, 2 and 5 give C(3, 2) = 3 picks, so 3 tickets make 9
        // played.
        const std::size_t picks
            = test.game.HasSecondPool() ? SecondPicks(test.game, test.second).size() : 1;
        EXPECT_EQ(figures.played, test.tickets.size() * picks);
        EXPECT_DOUBLE_EQ(figures.Cost(2.5), 2.5 * double(figures.played));
    }
}

TEST(WheelFiguresTest, TooManyDrawsLeaveTheBestChancesOutAndTheRestExact)
{
    // Tickets of 20 of 80 from a pool of 40: C(40, 20) 2^20 lookups, far past the limit.
    const Game game { .count = 20, .pool = 80 };
    std::vector<int> pool;
    WheelTicket ticket;
    for (int number = 1; number <= 40; ++number)
        pool.push_back(number);
    for (int number = 1; number <= 20; ++number)
        ticket.push_back(number);
    // The same ticket twice: expected counts add up over tickets however much they overlap, so
    // each must be double the single ticket's chance, with no walk over the draws.
    const WheelFigures figures = FiguresOfWheel(game, pool, { ticket, ticket }, { 1, 1 });
    EXPECT_FALSE(figures.best_exact);
    EXPECT_EQ(figures.condition_chance, PoolHoldsChance(game, 40, 1));
    const std::vector<TierOdds> odds = TicketOdds(game);
    ASSERT_EQ(figures.tiers.size(), odds.size());
    for (std::size_t i = 0; i < odds.size(); ++i) {
        EXPECT_FALSE(figures.tiers[i].best_chance);
        EXPECT_DOUBLE_EQ(figures.tiers[i].expected_tickets, 2 * odds[i].chance);
    }
}

TEST(WheelFiguresTest, SecondPoolPicksAndTheirFaults)
{
    const Game two_of_twelve { .count = 5, .pool = 50, .second_count = 2, .second_pool = 12 };
    // The numbers are given out of order, yet each pick is increasing and the picks come in
    // lexicographic order.
    EXPECT_EQ(SecondPicks(two_of_twelve, { 9, 1, 5 }),
        (std::vector<std::vector<int>> { { 1, 5 }, { 1, 9 }, { 5, 9 } }));
    const Game one_of_26 { .count = 5, .pool = 69, .second_count = 1, .second_pool = 26 };
    EXPECT_EQ(SecondPicks(one_of_26, { 26, 3 }), (std::vector<std::vector<int>> { { 3 }, { 26 } }));
    // A game without a second pool gives no picks at all, not one empty pick, which is why the
    // code above handles that case apart.
    EXPECT_TRUE(SecondPicks(ProgramGame, {}).empty());

    struct Case {
        const char* name;
        Game game;
        std::vector<int> second;
        std::string fault; // a part of the fault, or "" for none
    };
    const Case cases[] = {
        { "no second pool, none given", ProgramGame, {}, "" },
        { "no second pool, some given", ProgramGame, { 1 }, "no second pool" },
        { "one of 26", one_of_26, { 1, 26 }, "" },
        { "none given", one_of_26, {}, "needs 1 second-pool" },
        { "too high", one_of_26, { 27 }, "1 to 26" },
        { "zero", one_of_26, { 0 }, "1 to 26" },
        { "repeated", one_of_26, { 4, 4 }, "differ" },
        { "too few for two", two_of_twelve, { 4 }, "needs 2 second-pool" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string fault = SecondListFault(test.game, test.second);
        // Searching for an empty string succeeds in any text, so the cases without a fault need an
        // exact comparison.
        if (test.fault.empty())
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(test.fault), std::string::npos) << fault;
    }
}

} // namespace
