// FrequencyChartWindow: how often each number was drawn from the first draw to the picked one.
#include "analyses/frequency_chart.h"

namespace {

constexpr ButtonSpec ViewButtons[] = {
    { 1017, "Exit", 403, 396, 230, 40 },
};

} // namespace

FrequencyChartWindow::FrequencyChartWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
    State().AnalysisMode = ModeFrequencyChart;
    CreateButtons(ViewButtons);
    SetViewAttributes();
    LoadMenuResource("menu_1");
}
