// ConjunctionAnalyzerWindow: how often each number was drawn together with the chosen one.
#include "analyses/conjunction_analyzer.h"

#include "analyses/frequency_analyzer.h"

ConjunctionAnalyzerWindow::ConjunctionAnalyzerWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
    State().AnalysisMode = ModeConjunctionAnalyzer;
    CreateButtons(SpanButtons);
    SetViewAttributes();
    State().DrawSpan = 1;
    PickX = NoPick;
    LoadMenuResource("menu3");
}
