// OverdueChartWindow: a 0-to-10 rating of how overdue each number is.
#pragma once

#include "stats/overdue.h"
#include "ui/analyzer_window.h"
#include "ui/bar_chart.h"

// Bars of the whole part of rating x RatingScale / 4, times 4 pixels, so heights step by 4; a
// bar above the base gets a dotted line.
BarTable RatingBars(const OverdueRating& ratings, std::int16_t rating_scale);

class OverdueChartWindow final : public AnalyzerWindow {
public:
    OverdueChartWindow(AnalyzerWindow* parent, const QString& caption);

protected:
    void Paint(DeviceContext& dc) override;
};
