// FrequencyChartWindow: how often each number was drawn from the first draw to the picked one.
#pragma once

#include "app/analyzer_window.h"

class FrequencyChartWindow final : public AnalyzerWindow {
public:
    FrequencyChartWindow(AnalyzerWindow* parent, const QString& caption);
};
