// SkippingHabitWindow: the lengths of the gaps between a number's appearances.
#pragma once

#include "app/analyzer_window.h"

class SkippingHabitWindow final : public AnalyzerWindow {
public:
    SkippingHabitWindow(AnalyzerWindow* parent, const QString& caption);
};
