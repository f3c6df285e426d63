// The file names of the windows.
#include "ui/window_names.h"

#include "history/history_file.h"
#include "ui/shared_state.h"

namespace {

struct WindowName {
    std::int16_t mode;
    const char* name;
    bool selected_draw; // the window shows one selected draw
};

constexpr WindowName WindowNames[] = {
    { ModeMain, "main", false },
    { ModeFrequencyAnalyzer, "frequency-analyzer", false },
    { ModeRegressionAnalyzer, "regression-analyzer", false },
    { ModeConjunctionAnalyzer, "conjunction-analyzer", false },
    { ModeOverdueChart, "overdue-chart", false },
    { ModeFrequencyChartDate, "frequency-chart-select-date", true },
    { ModePatterns, "patterns", false },
    { ModeEntryDate, "entry-select-date", true },
    { ModeTrendGraphDate, "trend-graph-select-date", true },
    { ModeSkippingHabit, "skipping-habit-table", false },
    { ModeRandomGenerator, "random-generator", false },
    { ModeFrequencyChart, "frequency-chart", true },
    { ModeTrendGraph, "trend-graph", true },
    { ModeDrawEntry, "draw-entry", true },
};

const WindowName* NameOf(std::int16_t mode)
{
    for (const WindowName& name : WindowNames) {
        if (name.mode == mode)
            return &name;
    }
    return nullptr;
}

} // namespace

std::string WindowFileName(std::int16_t mode)
{
    const WindowName* name = NameOf(mode);
    return name ? name->name : "";
}

bool ShowsSelectedDraw(std::int16_t mode)
{
    const WindowName* name = NameOf(mode);
    return name && name->selected_draw;
}

std::string PictureFileName(std::int16_t mode, std::int16_t selected_draw)
{
    std::string file = WindowFileName(mode);
    if (ShowsSelectedDraw(mode))
        file += "-" + DrawDateText(selected_draw);
    return file + ".png";
}
