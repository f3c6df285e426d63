// OverdueChartWindow: a 0-to-10 rating of how overdue each number is.
#include "views/overdue_chart.h"

#include "ui/drawing.h"
#include "ui/text_format.h"
#include "history/draw_history.h"

#include <limits>

namespace {

constexpr ButtonSpec ViewButtons[] = {
    { 1013, "Exit", 7, 395, 625, 40 },
};

// Segment k of RecentDraws weighs k; segment 6 would start after the latest draw.
constexpr int SegmentCount = 5;
// A number's share of one draw: five numbers of 36.
constexpr double ExpectedShare = 5.0 / 36.0;

constexpr double LowestStart = 0.0;
constexpr double HighestStart = -200.0;

// The rating range fills at most this many pixels.
constexpr double ScaleHeight = 331.0;
// Bar heights are cut to steps of this many pixels.
constexpr int BarStep = 4;

// The fixed scale: labels 0..10, one every 33 pixels.
constexpr int TopRating = 10;
constexpr std::int16_t RatingPitch = 33;

constexpr BarStyle OverdueBars { Palette::DarkRed, 45, 1 };

// How many times each number was drawn in the rows first..last of RecentDraws.
CountTable CountRows(const DrawHistory& history, std::int16_t first, std::int16_t last)
{
    CountTable counts {};
    for (std::int16_t r = first; r >= 1 && r <= last; ++r) {
        for (std::uint8_t number : history.RecentDraw(r)) {
            // An empty slot (0) of a short history counts for no number.
            if (number >= LowestNumber && number <= HighestNumber)
                ++counts[number];
        }
    }
    return counts;
}

// Blue ticks and dark blue labels 0 (at the base, no tick) to 10.
void DrawRatingScale(DeviceContext& dc)
{
    dc.SetTextColor(Palette::DarkBlue);
    for (int i = 0; i <= TopRating; ++i) {
        const auto rise = std::int16_t(RatingPitch * i);
        if (i != 0) {
            const auto y = std::int16_t(BarBaseY - rise);
            DrawLine(dc, 36, y, 39, y, PS_SOLID, 1, Palette::Blue);
        }
        dc.TextOut(18, std::int16_t(347 - rise), RightAligned(i, 2));
    }
}

} // namespace

OverdueRating RateOverdue(const DrawHistory& history)
{
    OverdueRating ratings {};
    for (int k = 1; k <= SegmentCount; ++k) {
        const CountTable counts
            = CountRows(history, history.SpanStart(k), std::int16_t(history.SpanStart(k + 1) - 1));
        // The divisor is half the span's length, not the number of draws in the segment.
        const double divisor = history.HalfSpan(k);
        for (int n = LowestNumber; n <= HighestNumber; ++n)
            ratings[std::size_t(n)] -= k * (counts[std::size_t(n)] / divisor - ExpectedShare);
    }
    return ratings;
}

RatingRange FindRatingRange(const OverdueRating& ratings)
{
    RatingRange range { HighestStart, LowestStart };
    for (int n = LowestNumber; n <= HighestNumber; ++n) {
        const double rating = ratings[std::size_t(n)];
        if (rating < range.low)
            range.low = rating;
        if (rating > range.high)
            range.high = rating;
    }
    return range;
}

RatingRange ShiftRatings(OverdueRating& ratings, RatingRange range)
{
    if (range.low < 0.0) {
        range.high -= range.low;
        for (int n = LowestNumber; n <= HighestNumber; ++n)
            ratings[std::size_t(n)] -= range.low;
        range.low = 0.0;
    }
    return range;
}

std::int16_t RatingScale(RatingRange range)
{
    // Ratings that all agree leave no range; every bar is then 0 high whatever the scale, and
    // the floor of 1 stands in for the division that has no divisor.
    const double spread = range.high - range.low;
    if (!(spread > 0.0))
        return 1;
    const double quotient = ScaleHeight / spread;
    if (quotient >= std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    const auto scale = std::int16_t(quotient);
    return scale == 0 ? std::int16_t(1) : scale;
}

BarTable RatingBars(const OverdueRating& ratings, std::int16_t rating_scale)
{
    BarTable bars {};
    for (int n = LowestNumber; n <= HighestNumber; ++n) {
        Bar& bar = bars[std::size_t(n)];
        bar.height = std::int16_t(int(ratings[std::size_t(n)] * (rating_scale * 0.25)) * BarStep);
        bar.dotted = bar.height > 0;
    }
    return bars;
}

OverdueChartWindow::OverdueChartWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
    State().AnalysisMode = ModeOverdueChart;
    CreateButtons(ViewButtons);
    SetViewAttributes();
    State().DrawSpan = 1;
    LoadMenuResource("menu4");
}

void OverdueChartWindow::Paint(DeviceContext& dc)
{
    DrawChartBox(dc);
    DrawNumberAxis(dc);
    DrawNumberLabels(dc, Palette::Yellow);
    DrawCountAxis(dc);

    OverdueRating ratings = RateOverdue(History());
    const RatingRange range = ShiftRatings(ratings, FindRatingRange(ratings));
    const std::int16_t rating_scale = RatingScale(range);

    DrawRatingScale(dc);
    DrawBars(dc, RatingBars(ratings, rating_scale), OverdueBars);
}
