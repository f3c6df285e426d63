// FrequencyAnalyzerWindow: how often each number was drawn in one span of recent draws, as bars.
#pragma once

#include "ui/bar_chart.h"
#include "ui/analyzer_window.h"

// The span buttons and Exit of the frequency and conjunction analyzers.
inline constexpr ButtonSpec SpanButtons[] = {
    { 717, "312 Draws", 7, 395, 104, 40 },
    { 718, "182 Draws", 111, 395, 104, 40 },
    { 719, "91 Draws", 215, 395, 104, 40 },
    { 720, "28 Draws", 319, 395, 104, 40 },
    { 721, "14 Draws", 423, 395, 104, 40 },
    { 1013, "Exit", 527, 395, 105, 40 },
};

class FrequencyAnalyzerWindow final : public AnalyzerWindow {
public:
    FrequencyAnalyzerWindow(AnalyzerWindow* parent, const QString& caption);

protected:
    void Paint(DeviceContext& dc) override;
};
