// TrendGraphWindow: a running trend line of the tested number from the picked draw.
#pragma once

#include "app/analyzer_window.h"

class TrendGraphWindow final : public AnalyzerWindow {
public:
    TrendGraphWindow(AnalyzerWindow* parent, const QString& caption);
};
