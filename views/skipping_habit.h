// SkippingHabitWindow: the lengths of the gaps between a number's appearances.
#pragma once

#include "stats/gaps.h"
#include "ui/analyzer_window.h"

// Redraws the number, the counts and the heading over the fixed grid, on a device context of
// its own.
void DrawSkippingTable(AnalyzerWindow& window);

class SkippingHabitWindow final : public AnalyzerWindow {
public:
    SkippingHabitWindow(AnalyzerWindow* parent, const QString& caption);

protected:
    void Paint(DeviceContext& dc) override;
};
