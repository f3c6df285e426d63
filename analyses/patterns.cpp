// PatternsWindow: the last 312 draws as a grid of numbers by draws.
#include "analyses/patterns.h"

namespace {

constexpr ButtonSpec ViewButtons[] = {
    { 1013, "Exit", 7, 395, 625, 40 },
};

} // namespace

PatternsWindow::PatternsWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
    State().ClickY = NoClick;
    State().AnalysisMode = ModePatterns;
    CreateButtons(ViewButtons);
    SetViewAttributes();
    State().DrawSpan = 1;
    LoadMenuResource("menu6");
}
