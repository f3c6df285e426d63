// OverdueChartWindow: a 0-to-10 rating of how overdue each number is.
#include "analyses/overdue_chart.h"

namespace {

constexpr ButtonSpec ViewButtons[] = {
    { 1013, "Exit", 7, 395, 625, 40 },
};

} // namespace

OverdueChartWindow::OverdueChartWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
    State().AnalysisMode = ModeOverdueChart;
    CreateButtons(ViewButtons);
    SetViewAttributes();
    State().DrawSpan = 1;
    LoadMenuResource("menu4");
}
