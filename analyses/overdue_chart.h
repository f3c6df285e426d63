// OverdueChartWindow: a 0-to-10 rating of how overdue each number is.
#pragma once

#include "app/analyzer_window.h"

class OverdueChartWindow final : public AnalyzerWindow {
public:
    OverdueChartWindow(AnalyzerWindow* parent, const QString& caption);
};
