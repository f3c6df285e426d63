// OverdueChartWindow: a 0-to-10 rating of how overdue each number is.
#pragma once

#include "ui/bar_chart.h"
#include "ui/analyzer_window.h"

#include <array>

class DrawHistory;

// One rating per number 1..36; entry 0 stays 0.
using OverdueRating = std::array<double, 37>;

// The ratings before the shift to 0: for each segment k = 1..5 of RecentDraws (rows
// SpanStart[k]..SpanStart[k+1] - 1), every number gains k x (5/36 - count / HalfSpan[k]), so a
// number drawn less often than its share gains and recent segments weigh more.
OverdueRating RateOverdue(const DrawHistory& history);

// The lowest and highest ratings.
struct RatingRange {
    double high;
    double low;
};

// Low starts at 0 and High at -200, so Low is never above 0.
RatingRange FindRatingRange(const OverdueRating& ratings);

// Moves every rating up by -Low when Low is below 0, so the lowest rating becomes 0; returns the
// range after the move.
RatingRange ShiftRatings(OverdueRating& ratings, RatingRange range);

// Pixels per rating unit: the whole part of 331 / (High - Low), at least 1.
std::int16_t RatingScale(RatingRange range);

// Bars of the whole part of rating x RatingScale / 4, times 4 pixels, so heights step by 4; a
// bar above the base gets a dotted line.
BarTable RatingBars(const OverdueRating& ratings, std::int16_t rating_scale);

class OverdueChartWindow final : public AnalyzerWindow {
public:
    OverdueChartWindow(AnalyzerWindow* parent, const QString& caption);

protected:
    void Paint(DeviceContext& dc) override;
};
