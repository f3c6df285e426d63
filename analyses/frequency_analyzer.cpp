// FrequencyAnalyzerWindow: how often each number was drawn in one span of recent draws, as bars.
#include "analyses/frequency_analyzer.h"

FrequencyAnalyzerWindow::FrequencyAnalyzerWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
    State().AnalysisMode = ModeFrequencyAnalyzer;
    CreateButtons(SpanButtons);
    SetViewAttributes();
    State().DrawSpan = 1;
    LoadMenuResource("menu1");
}
