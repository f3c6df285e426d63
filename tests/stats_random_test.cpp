// The statistics' random source: reference outputs of its generators, the bounded integer and
// the random draw.
#include "stats/random_source.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The published reference values. SplitMix64 from seed 0 and xoshiro256** from the state
// {1, 2, 3, 4} (the authors' test vector); the first two xoshiro outputs can be checked by hand:
// rotl(2 x 5, 7) x 9 = 11520, and after one step the second word is 2 ^ (3 ^ 1) = 0.
TEST(StatsRandomTest, GeneratorsGiveTheirReferenceSequences)
{
    SplitMix64 split(0);
    EXPECT_EQ(split.Next(), 0xE220A8397B1DCDAFu);
    EXPECT_EQ(split.Next(), 0x6E789E6AA1B965F4u);
    EXPECT_EQ(split.Next(), 0x06C45D188009454Fu);

    Xoshiro256 xoshiro(std::array<std::uint64_t, 4> { 1, 2, 3, 4 });
    EXPECT_EQ(xoshiro.Next(), 11520u);
    EXPECT_EQ(xoshiro.Next(), 0u);
    EXPECT_EQ(xoshiro.Next(), 1509978240u);
    EXPECT_EQ(xoshiro.Next(), 1215971899390074240u);

    // A seed fills the state with SplitMix64's first four outputs of that seed.
    SplitMix64 seeder(0);
    std::array<std::uint64_t, 4> state {};
    for (auto& word : state)
        word = seeder.Next();
    Xoshiro256 seeded(0), by_state(state);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seeded.Next(), by_state.Next());
}

// Returns the given words in turn.
struct ScriptedSource {
    std::vector<std::uint64_t> words;
    std::size_t next = 0;
    std::uint64_t Next() { return words.at(next++); }
};

TEST(StatsRandomTest, BoundedIsTheHighWordAndRejectsTheBiasedLowWords)
{
    constexpr std::uint64_t Half = std::uint64_t(1) << 63;
    struct Case {
        const char* name;
        std::vector<std::uint64_t> words;
        std::uint64_t result;
        std::size_t used;
    };
    // For 36, 2^64 mod 36 = 16: a product whose low word is below 16 is drawn again.
    const Case cases[] = {
        { "top of the range", { ~std::uint64_t(0) }, 35, 1 },
        { "half way, low word 36", { Half + 1 }, 18, 1 },
        { "zero is rejected", { 0, Half + 1 }, 18, 2 },
        { "half way exactly has low word 0", { Half, 1 }, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSource source { c.words };
        EXPECT_EQ(Bounded(source, 36), c.result);
        EXPECT_EQ(source.next, c.used);
    }
}

TEST(StatsRandomTest, DrawsAreFiveDistinctAscendingNumbersAndEvenlySpread)
{
    Xoshiro256 generator(12345);
    std::array<int, 37> counts {};
    constexpr int Draws = 36000;
    for (int i = 0; i < Draws; ++i) {
        const Draw draw = RandomDraw(generator);
        for (std::size_t k = 0; k < draw.size(); ++k) {
            ASSERT_GE(draw[k], 1);
            ASSERT_LE(draw[k], 36);
            if (k > 0) {
                ASSERT_LT(draw[k - 1], draw[k]);
            }
            ++counts[draw[k]];
        }
    }
    // Chi-square with 35 degrees of freedom; 66.6 is its 0.001 upper point.
    const double expected = Draws * 5.0 / 36.0;
    double chi_square = 0;
    for (int n = 1; n <= 36; ++n)
        chi_square += (counts[n] - expected) * (counts[n] - expected) / expected;
    EXPECT_LT(chi_square, 66.6);
}

TEST(StatsRandomTest, StreamsRepeatForTheSameSeedAndIndexAndDifferOtherwise)
{
    auto first_draws = [](std::uint64_t seed, std::uint64_t index) {
        Xoshiro256 generator = StreamFor(seed, index);
        std::vector<Draw> draws;
        for (int i = 0; i < 4; ++i)
            draws.push_back(RandomDraw(generator));
        return draws;
    };
    EXPECT_EQ(first_draws(7, 3), first_draws(7, 3));
    std::set<std::vector<Draw>> distinct;
    for (std::uint64_t seed = 0; seed < 4; ++seed) {
        for (std::uint64_t index = 0; index < 4; ++index)
            distinct.insert(first_draws(seed, index));
    }
    EXPECT_EQ(distinct.size(), 16u);
}

} // namespace
