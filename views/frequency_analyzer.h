// FrequencyAnalyzerWindow: how often each number was drawn in one span of recent draws, as bars.
#pragma once

#include "ui/analyzer_window.h"
#include "ui/bar_chart.h"
#include "ui/commands.h"

// The span buttons and Exit of the frequency and conjunction analyzers.
inline constexpr ButtonEntry SpanButtons[] = {
    { Command::FirstSpanButton, "312 Draws", 7, 395, 104, 40 },
    { Command::FirstSpanButton + 1, "182 Draws", 111, 395, 104, 40 },
    { Command::FirstSpanButton + 2, "91 Draws", 215, 395, 104, 40 },
    { Command::FirstSpanButton + 3, "28 Draws", 319, 395, 104, 40 },
    { Command::LastSpanButton, "14 Draws", 423, 395, 104, 40 },
    { Command::ExitToMain, "Exit", 527, 395, 105, 40 },
};

class FrequencyAnalyzerWindow final : public AnalyzerWindow {
public:
    FrequencyAnalyzerWindow(AnalyzerWindow* parent, const QString& caption);

protected:
    void Paint(DeviceContext& dc) override;
};
