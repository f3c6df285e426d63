// DrawEntryWindow: construction from the draw picked on the calendar.
#include "entry/draw_entry.h"

#include "history/draw_history.h"

namespace {

constexpr ButtonSpec ViewButtons[] = {
    { 1000, "Save New Data and Exit", 353, 140, 279, 80 },
    { 1017, "Exit without Saving", 353, 356, 279, 80 },
};

} // namespace

DrawEntryWindow::DrawEntryWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
    State().AnalysisMode = ModeDrawEntry;
    SetViewAttributes();
    CreateButtons(ViewButtons);
    State().ClickX = 0;
    State().ClickY = 0;
    const Draw& draw = History().RecentDraw(State().RingCursor);
    std::copy(draw.begin(), draw.end(), EntryNumbers.begin());
    LoadMenuResource("menu_3");
}
