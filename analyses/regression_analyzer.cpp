// RegressionAnalyzerWindow: least-squares trends of the tested number over five spans.
#include "analyses/regression_analyzer.h"

namespace {

constexpr ButtonSpec ViewButtons[] = {
    { 1015, "Number DOWN", 7, 395, 208, 40 },
    { 1016, "Number UP", 215, 395, 208, 40 },
    { 1013, "Exit", 423, 395, 209, 40 },
};

} // namespace

RegressionAnalyzerWindow::RegressionAnalyzerWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
    State().AnalysisMode = ModeRegressionAnalyzer;
    CreateButtons(ViewButtons);
    SetViewAttributes();
    State().DrawSpan = 1;
    LoadMenuResource("menu2");
}
