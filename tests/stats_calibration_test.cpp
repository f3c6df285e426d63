// Calibration: over many random histories from the generator, every p-value of the report and
// of the backtests behaves as a p-value must under chance.
//
// The p-values come in two kinds, and each is checked for what is true of it:
// - Simulated ones, (k + 1) / (N + 1): with the ties among the N + 1 statistics broken at random
//   the real statistic's rank is uniform, so (greater + V (equal + 1)) / (N + 1), V uniform in
//   0..1, is exactly uniform on 0..1 under chance, however discrete the statistic. Those
//   randomized p-values must pass a Kolmogorov-Smirnov test against the uniform distribution.
// - Exact ones of discrete statistics (binomial counts, gap chances, slopes, match totals) put
//   their mass on few values, so they are not uniform, but P(p <= a) <= a for every a. That is
//   checked at several a with a tolerance of three standard errors, together with a floor at a
//   = 0.5 that a p-value stuck near 1 would fail.
#include "stats/backtest.h"
#include "stats/random_source.h"
#include "stats/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Histories = 300;
constexpr int HistoryLength = 400;
constexpr int Sims = 99;
constexpr std::uint64_t CalibrationSeed = 2718;

// The Kolmogorov-Smirnov critical value at the level 0.001 is about 1.95 / sqrt(n).
constexpr double KsLevelFactor = 1.95;
constexpr double Levels[] = { 0.01, 0.05, 0.1, 0.25, 0.5 };

std::vector<Draw> RandomHistory(std::uint64_t seed, int length)
{
    Xoshiro256 generator = StreamFor(CalibrationSeed, seed);
    return RandomHistory(generator, length);
}

double KsDistance(std::vector<double> p)
{
    std::sort(p.begin(), p.end());
    const double n = double(p.size());
    double d = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        d = std::max({ d, std::fabs((i + 1) / n - p[i]), std::fabs(p[i] - i / n) });
    return d;
}

void ExpectUniform(const std::string& name, const std::vector<double>& p)
{
    SCOPED_TRACE(name);
    ASSERT_FALSE(p.empty());
    EXPECT_LT(KsDistance(p), KsLevelFactor / std::sqrt(double(p.size())));
}

void ExpectValidPValues(const std::string& name, const std::vector<double>& p)
{
    SCOPED_TRACE(name);
    ASSERT_FALSE(p.empty());
    const double n = double(p.size());
    for (double a : Levels) {
        const double share
            = double(std::count_if(p.begin(), p.end(), [a](double x) { return x <= a; })) / n;
        EXPECT_LE(share, a + 3 * std::sqrt(a * (1 - a) / n)) << "a = " << a;
    }
    const double half
        = double(std::count_if(p.begin(), p.end(), [](double x) { return x <= 0.5; })) / n;
    EXPECT_GT(half, 0.25);
}

// A randomized simulated p-value, V drawn from `generator`.
double Randomized(const SimulatedStatistic& s, Xoshiro256& generator)
{
    const double v = double(generator.Next() >> 11) / double(std::uint64_t(1) << 53);
    return (s.tally.greater + v * (s.tally.equal + 1)) / double(s.sims + 1);
}

TEST(StatsCalibrationTest, ReportPValuesOfRandomHistoriesAreCalibrated)
{
    std::map<std::string, std::vector<double>> simulated, exact;
    Xoshiro256 jitter(CalibrationSeed);
    ReportOptions options;
    options.sims = Sims;
    for (int h = 0; h < Histories; ++h) {
        options.seed = std::uint64_t(h) + 1;
        const Report r = MakeReport(RandomHistory(std::uint64_t(h), HistoryLength), options);
        simulated["evenness"].push_back(Randomized(r.frequency.evenness, jitter));
        simulated["top count"].push_back(Randomized(r.frequency.top_count, jitter));
        simulated["longest gap"].push_back(Randomized(r.overdue.longest_gap, jitter));
        simulated["top pair"].push_back(Randomized(r.companions.top_count, jitter));
        simulated["gap fit, all"].push_back(Randomized(r.gaps.total_fit, jitter));
        // One number per history keeps the samples of a check independent.
        const int n = h % 36 + 1;
        simulated["gap fit, one"].push_back(Randomized(r.gaps.numbers[n].fit, jitter));
        exact["count"].push_back(r.frequency.numbers[n].p_value);
        exact["current gap"].push_back(r.overdue.numbers[n].chance);
        for (int k = 1; k <= TrendSpanCount; ++k)
            exact["trend, span " + std::to_string(k)].push_back(r.trends.numbers[n][k].p_value);
    }
    for (const auto& [name, p] : simulated)
        ExpectUniform(name, p);
    for (const auto& [name, p] : exact)
        ExpectValidPValues(name, p);
}

TEST(StatsCalibrationTest, BacktestPValuesOfRandomHistoriesAreCalibrated)
{
    constexpr int BacktestHistories = 200;
    std::map<std::string, std::vector<double>> exact;
    BacktestOptions options;
    options.first_draw = 313;
    options.last_draw = 360;
    for (int h = 0; h < BacktestHistories; ++h) {
        options.seed = std::uint64_t(h) + 1;
        const BacktestReport report
            = RunBacktest(RandomHistory(std::uint64_t(h) + 5000, 360), options);
        for (const StrategyResult& result : report.results)
            exact[std::string(StrategyName(result.strategy))].push_back(result.p_value);
    }
    for (const auto& [name, p] : exact)
        ExpectValidPValues(name, p);
}

} // namespace
