// Exact values of the statistics: the match table, gap chances, binomial tails, fitted slopes and
// their exact distribution, and the distribution of total matches, against hand counts and
// brute-force enumeration.
#include "stats/chance.h"
#include "stats/report.h"
#include "stats/trends.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(StatsExactTest, MatchChancesAreTheHypergeometricTable)
{
    // C(5, k) C(31, 5 - k) out of C(36, 5) = 376992 plays.
    const double ways[] = { 169911, 157325, 44950, 4650, 155, 1 };
    EXPECT_EQ(Choose(36, 5), 376992u);
    const MatchTable table = MatchChances();
    double mean = 0;
    for (int k = 0; k <= 5; ++k) {
        EXPECT_DOUBLE_EQ(table[k], ways[k] / 376992) << k;
        mean += k * table[k];
    }
    EXPECT_DOUBLE_EQ(mean, MeanMatches);
}

TEST(StatsExactTest, GapChanceIsThePowerOfThirtyOneThirtySixths)
{
    EXPECT_DOUBLE_EQ(GapChance(0), 1.0);
    EXPECT_DOUBLE_EQ(GapChance(1), 31.0 / 36.0);
    EXPECT_DOUBLE_EQ(GapChance(2), 961.0 / 1296.0);
    EXPECT_NEAR(GapChance(30), std::pow(31.0, 30) / std::pow(36.0, 30), 1e-15);
}

TEST(StatsExactTest, BinomialTailsMatchHandCounts)
{
    // Four tosses of a fair coin: P(X <= 1) = 5/16, P(X >= 3) = 5/16, P(X >= 2) = 11/16.
    EXPECT_NEAR(BinomialLowerTail(4, 0.5, 1), 5.0 / 16, 1e-12);
    EXPECT_NEAR(BinomialUpperTail(4, 0.5, 3), 5.0 / 16, 1e-12);
    EXPECT_NEAR(BinomialUpperTail(4, 0.5, 2), 11.0 / 16, 1e-12);
    EXPECT_NEAR(BinomialTwoSided(4, 0.5, 0), 2.0 / 16, 1e-12);
    EXPECT_DOUBLE_EQ(BinomialTwoSided(4, 0.5, 2), 1.0);
    // A number in all 14 draws of a span: (5/36)^14.
    EXPECT_NEAR(BinomialUpperTail(14, 5.0 / 36, 14), std::pow(5.0 / 36, 14), 1e-25);
}

TEST(StatsExactTest, FitSpanOfAHandMadeSeries)
{
    // 0, 0, 1, 1: mean x 2.5, mean y 0.5, Sxy = 0.75 + 0.25 + 0.25 + 0.75 = 2, Sxx = 5.
    const std::vector<std::int16_t> series { 0, 0, 1, 1 };
    const SpanRegression fit = FitSpan(series);
    EXPECT_DOUBLE_EQ(fit.sxy, 2.0);
    EXPECT_DOUBLE_EQ(fit.sxx, 5.0);
    EXPECT_DOUBLE_EQ(fit.slope, 0.4);
    EXPECT_DOUBLE_EQ(fit.intercept, -0.5);
}

// P(|slope| >= |slope of the series|) by walking all 2^n series of length n.
double EnumeratedSlopeP(const std::vector<std::int16_t>& observed)
{
    const int n = int(observed.size());
    const double target = std::fabs(FitSpan(observed).sxy);
    double p = 0;
    std::vector<std::int16_t> series(std::size_t(n), 0);
    for (long mask = 0; mask < (1L << n); ++mask) {
        int ones = 0;
        for (int t = 0; t < n; ++t) {
            series[std::size_t(t)] = (mask >> t) & 1;
            ones += series[std::size_t(t)];
        }
        if (std::fabs(FitSpan(series).sxy) >= target - 1e-9)
            p += std::pow(5.0 / 36, ones) * std::pow(31.0 / 36, n - ones);
    }
    return p;
}

TEST(StatsExactTest, SlopeDistributionAgreesWithEnumeration)
{
    struct Case {
        const char* name;
        std::vector<std::int16_t> series;
    };
    const Case cases[] = {
        { "rising, 4", { 0, 0, 1, 1 } },
        { "latest only, 4", { 0, 0, 0, 1 } },
        { "flat, 5", { 1, 0, 0, 0, 1 } },
        { "falling, 7", { 1, 1, 0, 1, 0, 0, 0 } },
        { "none, 6", { 0, 0, 0, 0, 0, 0 } },
        { "latest half, 14", { 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1 } },
        { "scattered, 14", { 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double exact = SlopePValue(FitSpan(c.series));
        EXPECT_NEAR(exact, EnumeratedSlopeP(c.series), 1e-12);
        EXPECT_GT(exact, 0.0);
        EXPECT_LE(exact, 1.0);
    }
}

TEST(StatsExactTest, MatchTotalsAgreeWithEnumeration)
{
    const MatchTable table = MatchChances();
    // Every way three plays can match, totalled.
    std::vector<double> totals(16, 0.0);
    for (int a = 0; a <= 5; ++a) {
        for (int b = 0; b <= 5; ++b) {
            for (int c = 0; c <= 5; ++c)
                totals[a + b + c] += table[a] * table[b] * table[c];
        }
    }
    const MatchTotalDistribution three(3), one(1), none(0);
    double upper = 0;
    for (int total = 15; total >= 0; --total) {
        upper += totals[total];
        EXPECT_NEAR(three.UpperTail(total), upper, 1e-15) << total;
    }
    EXPECT_NEAR(one.UpperTail(3), table[3] + table[4] + table[5], 1e-15);
    EXPECT_DOUBLE_EQ(one.UpperTail(6), 0.0);
    EXPECT_DOUBLE_EQ(none.UpperTail(0), 1.0);
    // Many plays: the mean lands near the middle of the distribution.
    const MatchTotalDistribution many(30000);
    const long mean_total = std::lround(30000 * MeanMatches);
    EXPECT_NEAR(many.UpperTail(mean_total), 0.5, 0.01);
    // 900 matches are about seven standard deviations of the total.
    EXPECT_LT(many.UpperTail(mean_total + 900), 1e-9);
    EXPECT_GT(many.UpperTail(mean_total - 900), 1 - 1e-9);
}

TEST(StatsExactTest, EvennessAndGapFitOfHandMadeCounts)
{
    // 36 draws: each count expects 5. Counts 5 everywhere but 10 and 0 give 25/5 + 25/5.
    std::array<std::int16_t, 37> counts {};
    counts.fill(5);
    counts[0] = 0;
    counts[1] = 10;
    counts[2] = 0;
    EXPECT_DOUBLE_EQ(EvennessChiSquare(counts, 36), 10.0);

    // Ten gaps, all of 0 draws: the first bin expects 10 x 5/36, the others their share.
    GapCounts gaps {};
    gaps[0] = 10;
    double expected_fit = 0;
    for (int j = 0; j < GapBinCount; ++j) {
        const double from = std::pow(31.0 / 36, GapBinStarts[j]);
        const double chance
            = j + 1 < GapBinCount ? from - std::pow(31.0 / 36, GapBinStarts[j + 1]) : from;
        const double observed = j == 0 ? 10 : 0;
        expected_fit += (observed - 10 * chance) * (observed - 10 * chance) / (10 * chance);
    }
    EXPECT_NEAR(GapFit(gaps), expected_fit, 1e-9);
    EXPECT_DOUBLE_EQ(GapFit(GapCounts {}), 0.0);
}

} // namespace
