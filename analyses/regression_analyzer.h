// RegressionAnalyzerWindow: least-squares trends of the tested number over five spans.
#pragma once

#include "app/analyzer_window.h"

class RegressionAnalyzerWindow final : public AnalyzerWindow {
public:
    RegressionAnalyzerWindow(AnalyzerWindow* parent, const QString& caption);
};
