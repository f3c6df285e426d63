// TrendGraphWindow: a running trend line of the tested number from the picked draw.
#include "analyses/trend_graph.h"

namespace {

constexpr ButtonSpec ViewButtons[] = {
    { 1015, "Number DN", 7, 395, 208, 40 },
    { 1016, "Number UP", 215, 395, 208, 40 },
    { 1017, "Exit", 423, 395, 209, 40 },
};

} // namespace

TrendGraphWindow::TrendGraphWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
    State().AnalysisMode = ModeTrendGraph;
    CreateButtons(ViewButtons);
    SetViewAttributes();
    LoadMenuResource("menu_2");
}
