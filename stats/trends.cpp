// The least-squares trend of a number's appearances over a span and the exact chance of it.
#include "stats/trends.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace {

// A number's chance to be among the five of a uniform draw.
constexpr double DrawnChance = 5.0 / 36.0;

} // namespace

void FillDrawnSeries(std::span<const Draw> draws, std::int16_t number, std::span<std::int16_t> out)
{
    for (std::size_t i = 0; i < draws.size() && i < out.size(); ++i) {
        const Draw& draw = draws[i];
        out[i] = std::find(draw.begin(), draw.end(), number) != draw.end() ? 1 : 0;
    }
}

DrawnFlagTable DrawnFlag(const DrawHistory& history, std::int16_t number)
{
    DrawnFlagTable drawn {};
    FillDrawnSeries(
        history.RecentDrawRows().first(LastRecentRow), number, std::span(drawn).subspan(1));
    return drawn;
}

SpanRegression FitSpan(std::span<const std::int16_t> series)
{
    SpanRegression fit;
    fit.length = std::int16_t(series.size());
    const double n = fit.length;
    double sum_y = 0;
    for (std::int16_t y : series)
        sum_y += y;
    fit.mean_x = (n + 1) / 2;
    fit.mean_y = sum_y / n;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const double dx = double(i + 1) - fit.mean_x;
        const double dy = series[i] - fit.mean_y;
        fit.sxy += dx * dy;
        fit.sxx += dx * dx;
        fit.syy += dy * dy;
    }
    fit.slope = fit.sxy / fit.sxx;
    fit.intercept = fit.mean_y - fit.slope * fit.mean_x;
    fit.start_value = fit.intercept;
    fit.end_value = n * fit.slope + fit.intercept;
    const double covariance = fit.sxy / n;
    const double sd_x = std::sqrt(fit.sxx / n);
    const double sd_y = std::sqrt(fit.syy / n);
    if (sd_x != 0 && sd_y != 0)
        fit.correlation = covariance / sd_x / sd_y;
    return fit;
}

SlopeDistribution::SlopeDistribution(int length)
    : length_(length)
    , reach_(0)
{
    // Weight of position t in 2 Sxy.
    auto weight = [length](int t) { return 2 * t - length - 1; };
    for (int t = 1; t <= length; ++t)
        reach_ += std::abs(weight(t));
    const std::size_t size = std::size_t(2 * reach_ + 1);
    std::vector<double> chance(size, 0.0), next(size, 0.0);
    chance[std::size_t(reach_)] = 1.0;
    int low = 0, high = 0; // the values reached so far
    for (int t = 1; t <= length; ++t) {
        const int w = weight(t);
        const int new_low = std::min(low, low + w), new_high = std::max(high, high + w);
        for (int v = new_low; v <= new_high; ++v) {
            const double stay = (v >= low && v <= high) ? chance[std::size_t(v + reach_)] : 0.0;
            const int from = v - w;
            const double move
                = (from >= low && from <= high) ? chance[std::size_t(from + reach_)] : 0.0;
            next[std::size_t(v + reach_)] = (1.0 - DrawnChance) * stay + DrawnChance * move;
        }
        std::swap(chance, next);
        low = new_low;
        high = new_high;
    }
    upper_tail_.assign(size + 1, 0.0);
    for (std::size_t i = size; i-- > 0;)
        upper_tail_[i] = upper_tail_[i + 1] + chance[i];
}

double SlopeDistribution::TwoSided(double sxy) const
{
    const long v = std::lround(std::fabs(2.0 * sxy));
    if (v == 0)
        return 1.0;
    if (v > reach_)
        return 0.0;
    // P(2 Sxy >= v) + P(2 Sxy <= -v), the two tails being equal.
    return std::min(1.0, 2.0 * upper_tail_[std::size_t(v + reach_)]);
}

const SlopeDistribution& SlopeDistributionFor(int length)
{
    static std::mutex lock;
    static std::map<int, std::unique_ptr<SlopeDistribution>> made;
    const std::lock_guard<std::mutex> guard(lock);
    auto& slot = made[length];
    if (!slot)
        slot = std::make_unique<SlopeDistribution>(length);
    return *slot;
}

double SlopePValue(const SpanRegression& fit)
{
    return SlopeDistributionFor(fit.length).TwoSided(fit.sxy);
}
