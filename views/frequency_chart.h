// FrequencyChartWindow: how often each number was drawn from the first draw to the picked one.
#pragma once

#include "ui/bar_chart.h"
#include "ui/analyzer_window.h"

#include <cstdint>

// How often each number 1..36 is among the archive draws 0..`last_draw`; all counts stay 0 when
// `last_draw` is below 0, and draws past the end of the archive are not there to count.
CountTable CountArchiveDraws(const DrawHistory& history, std::int16_t last_draw);

// Pixels per count, not cut to a whole number: 331 / (High - Low), at least 0.1. Equal counts
// (High - Low of 0) are scaled as a spread of one count, so every bar is a stub on the base and
// the scale shows Low at the base and Low + 1 at the top.
double ChartScale(CountRange range);

class FrequencyChartWindow final : public AnalyzerWindow {
public:
    FrequencyChartWindow(AnalyzerWindow* parent, const QString& caption);

protected:
    void Paint(DeviceContext& dc) override;
};
