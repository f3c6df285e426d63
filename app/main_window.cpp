// MainWindow and the opening of the first-level views.
#include "app/main_window.h"

#include "app/analyzer_app.h"
#include "calendar/entry_date.h"
#include "calendar/frequency_chart_date.h"
#include "calendar/trend_graph_date.h"
#include "history/draw_history.h"
#include "ui/client_area.h"
#include "ui/commands.h"
#include "views/conjunction_analyzer.h"
#include "views/frequency_analyzer.h"
#include "views/overdue_chart.h"
#include "views/patterns.h"
#include "views/random_generator.h"
#include "views/regression_analyzer.h"
#include "views/skipping_habit.h"

namespace {

struct MainButton {
    ButtonEntry button;
    const char* view_caption;
    ViewConstructor construct;
};

// In creation order. The left column steps 20 right and 35 down, the right column 20 left and
// 35 down; "Exit Program" stands between the two columns' tops.
constexpr MainButton MainButtons[] = {
    { { Command::OpenFrequencyAnalyzer, "Frequency Analyses", 10, 260, 229, 35 },
        "Frequency Analyzer", ConstructView<FrequencyAnalyzerWindow> },
    { { Command::OpenRegressionAnalyzer, "Regression Analyses", 30, 295, 229, 35 },
        "Regression Analyzer", ConstructView<RegressionAnalyzerWindow> },
    { { Command::OpenConjunctionAnalyzer, "Conjunction Analyses", 50, 330, 229, 35 },
        "Conjunction Analyzer", ConstructView<ConjunctionAnalyzerWindow> },
    { { Command::OpenOverdueChart, "'OVERDUE' Chart", 70, 365, 229, 35 }, "'OVERDUE' Chart",
        ConstructView<OverdueChartWindow> },
    { { Command::OpenFrequencyChartDate, "Frequency Chart", 90, 400, 229, 35 },
        "Frequency Chart - Select Date", ConstructView<FrequencyChartDateWindow> },
    { { Command::OpenPatterns, "Patterns", 399, 260, 229, 35 }, "Patterns",
        ConstructView<PatternsWindow> },
    { { Command::OpenSkippingHabit, "Skipping Habit Table", 379, 295, 229, 35 },
        "Skipping Habit Table", ConstructView<SkippingHabitWindow> },
    { { Command::OpenTrendGraphDate, "Archives and Trend Analyses", 359, 330, 229, 35 },
        "Archives - Trend Graph Select Date", ConstructView<TrendGraphDateWindow> },
    { { Command::OpenEntryDate, "Enter New or Change Old Data", 339, 365, 229, 35 },
        "Enter New or Change Old Data - Select Date", ConstructView<EntryDateWindow> },
    { { Command::OpenRandomGenerator, "Random Generator", 319, 400, 229, 35 },
        "Random Numbers Generator", ConstructView<RandomGeneratorWindow> },
    { { Command::ExitProgram, "Exit Program", 259, 260, 120, 70 }, nullptr, nullptr },
};

} // namespace

MainWindow::MainWindow(const QString& caption)
    : AnalyzerWindow(nullptr, caption)
{
    for (const MainButton& main_button : MainButtons)
        CreateButton(main_button.button);
    Attr().style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    Attr().x = 0;
    Attr().y = 0;
    Attr().width = WindowWidth;
    Attr().height = WindowHeight;
    LoadMenuResource("menum");
    EnterMode(ModeMain);
    History().BuildRecentDraws();
    GenerateRandomSet(State(), AnalyzerApp::Get().Random());
    State().TestedNumber = 1;
    // The window class's set-up: the picture of the main window.
    Bitmap = LoadBitmap(QStringLiteral("BITMAP_1"));
}

void OpenAnalysisWindow(AnalyzerWindow& self, const Message& message)
{
    SharedState& state = self.State();
    if (state.AnalysisMode != ModeMain)
        return;
    const MainButton* opened = nullptr;
    for (const MainButton& main_button : MainButtons) {
        if (main_button.button.id == message.id && main_button.construct)
            opened = &main_button;
    }
    if (!opened)
        return;
    Menu* menu = self.GetMenu();
    for (std::int16_t id : MainMenuItemsGreyedByViews)
        EnableMenuItem(menu, id, MF_GRAYED);
    AnalyzerWindow* view = opened->construct(&self, QString::fromLatin1(opened->view_caption));
    if (!AnalyzerApp::Get().MakeWindow(view)) {
        // The view could not be made: the main window goes on as if it had not been asked.
        state.AnalysisMode = ModeMain;
        for (std::int16_t id : MainMenuItemsGreyedByViews)
            EnableMenuItem(menu, id, MF_ENABLED);
    }
}
