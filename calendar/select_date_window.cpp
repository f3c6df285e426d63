// SelectDateWindow: the buttons and the paint of the three select-date views.
#include "calendar/select_date_window.h"

#include "calendar/calendar_page.h"

SelectDateWindow::SelectDateWindow(AnalyzerWindow* parent, const QString& caption)
    : AnalyzerWindow(parent, caption)
{
}

void SelectDateWindow::Paint(DeviceContext& context)
{
    PaintSelectDate(*this, context);
}

void SelectDateWindow::CreateSelectDateButtons(
    const char* open_caption, FirstDrawButton first_draw_button)
{
    const bool first = first_draw_button == FirstDrawButton::Yes;
    CreateButton({ 1020, open_caption, 318, 310, 310, 60 });
    CreateButton({ 1013, "Exit", 318, 370, 310, 60 });
    CreateButton({ 1021, "1 Draw Back", 10, 310, 150, 40 });
    CreateButton({ 1023, "8 Draws Back", 10, 350, 150, 40 });
    if (first)
        CreateButton({ 1025, "First Entered Draw", 10, 390, 150, 40 });
    CreateButton({ 1022, "1 Draw Ahead", 160, 310, 150, 40 });
    CreateButton({ 1024, "8 Draws Ahead", 160, 350, 150, 40 });
    if (first)
        CreateButton({ 1026, "Last Entered Draw", 160, 390, 150, 40 });
    else
        CreateButton({ 1026, "Last Entered Draw", 10, 390, 300, 40 });
}
