// SkippingHabitWindow: the lengths of the gaps between a number's appearances.
#include "analyses/skipping_habit.h"

namespace {

constexpr ButtonSpec ViewButtons[] = {
    { 1015, "Number DN", 7, 395, 208, 40 },
    { 1016, "Number UP", 215, 395, 208, 40 },
    { 1013, "Exit", 423, 395, 209, 40 },
};

} // namespace

SkippingHabitWindow::SkippingHabitWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
    State().AnalysisMode = ModeSkippingHabit;
    CreateButtons(ViewButtons);
    SetViewAttributes();
    State().DrawSpan = 1;
    LoadMenuResource("menu9");
}
