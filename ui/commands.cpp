// What every window's commands share: refreshing a chart, sending a private command, leaving a
// view by its Exit.
#include "ui/commands.h"

#include "platform/application.h"
#include "ui/client_area.h"

void RefreshChart(AnalyzerWindow& window) { window.InvalidateRect(&ChartArea, false); }

void SendPrivateCommand(std::int16_t id)
{
    if (Window* main = Application::Instance()->MainWindow())
        main->SendMessage(Message { WM_COMMAND, id });
}

void EnableMenuItems(Menu* menu, std::span<const std::int16_t> ids, MenuItemFlags flags)
{
    for (std::int16_t id : ids)
        EnableMenuItem(menu, id, flags);
}

const SecondLevelMode* SecondLevelModeFrom(std::int16_t select_date_mode)
{
    for (const SecondLevelMode& entry : SecondLevelModes) {
        if (entry.select_date_mode == select_date_mode)
            return &entry;
    }
    return nullptr;
}

const SecondLevelMode* SecondLevelModeOf(std::int16_t mode)
{
    for (const SecondLevelMode& entry : SecondLevelModes) {
        if (entry.mode == mode)
            return &entry;
    }
    return nullptr;
}

void LeaveToMainWindow(AnalyzerWindow& view)
{
    EnableMenuItems(view.Parent()->GetMenu(), MainMenuItemsGreyedByViews, MF_ENABLED);
    view.State().AnalysisMode = ModeMain;
    view.CloseWindow();
}

void LeaveToSelectDate(AnalyzerWindow& view)
{
    SharedState& state = view.State();
    Menu* menu = view.Parent()->GetMenu();
    EnableMenuItems(menu, JumpItems, MF_ENABLED);
    if (const SecondLevelMode* opened = SecondLevelModeOf(state.AnalysisMode)) {
        state.AnalysisMode = opened->select_date_mode;
        EnableMenuItem(menu, opened->help_item, MF_ENABLED);
    }
    view.CloseWindow();
}
