// ConjunctionAnalyzerWindow: how often each number was drawn together with the chosen one.
#pragma once

#include "app/analyzer_window.h"

class ConjunctionAnalyzerWindow final : public AnalyzerWindow {
public:
    ConjunctionAnalyzerWindow(AnalyzerWindow* parent, const QString& caption);

    // The x of the last click that picked a number; NoPick when none is pending.
    static constexpr std::int16_t NoPick = 1000;
    std::int16_t PickX = NoPick;
};
