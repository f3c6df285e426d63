// PatternsWindow: the last 312 draws as a grid of numbers by draws.
#pragma once

#include "app/analyzer_window.h"

// ClickY when no press waits to be taken.
constexpr std::int16_t NoClick = -1;

class PatternsWindow final : public AnalyzerWindow {
public:
    PatternsWindow(AnalyzerWindow* parent, const QString& caption);
};
