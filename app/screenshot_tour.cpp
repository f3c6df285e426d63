// The screenshot tour.
#include "app/screenshot_tour.h"

#include "app/analyzer_app.h"
#include "platform/clock_random_source.h"
#include "ui/commands.h"
#include "platform/dialog.h"
#include "platform/user_actions.h"

#include <QDir>
#include <cstdio>

namespace {

struct TourStop {
    std::int16_t main_button;
    const char* name;
    const char* second_level_name; // the view behind Command::OpenSecondLevel, if any
};

constexpr TourStop TourStops[] = {
    { Command::OpenFrequencyAnalyzer, "frequency-analyzer", nullptr },
    { Command::OpenRegressionAnalyzer, "regression-analyzer", nullptr },
    { Command::OpenConjunctionAnalyzer, "conjunction-analyzer", nullptr },
    { Command::OpenOverdueChart, "overdue-chart", nullptr },
    { Command::OpenFrequencyChartDate, "frequency-chart-select-date", "frequency-chart" },
    { Command::OpenPatterns, "patterns", nullptr },
    { Command::OpenSkippingHabit, "skipping-habit-table", nullptr },
    { Command::OpenTrendGraphDate, "trend-graph-select-date", "trend-graph" },
    { Command::OpenEntryDate, "entry-select-date", "draw-entry" },
    { Command::OpenRandomGenerator, "random-generator", nullptr },
};

class Tour {
public:
    explicit Tour(const QString& folder)
        : folder_(folder)
    {
    }

    bool ok = true;

    void Save(Window* window, const char* name)
    {
        Settle();
        const QString path = folder_.filePath(QString::fromLatin1(name) + ".png");
        if (window && window->Client()->grab().save(path, "PNG"))
            return;
        std::fprintf(stderr, "quorvane-lottery-analyzer: could not write %s\n", qPrintable(path));
        ok = false;
    }

    void SaveDialog(Window* owner, const char* dialog, const QString& name)
    {
        std::unique_ptr<QDialog> box = CreateResourceDialog(owner->Client(), QString::fromLatin1(dialog));
        if (!box) {
            std::fprintf(stderr, "quorvane-lottery-analyzer: no dialog %s\n", dialog);
            ok = false;
            return;
        }
        box->show();
        Settle();
        const QString path = folder_.filePath(name + ".png");
        if (!box->grab().save(path, "PNG")) {
            std::fprintf(stderr, "quorvane-lottery-analyzer: could not write %s\n", qPrintable(path));
            ok = false;
        }
        box->hide();
    }

    // Presses a button and returns the window that has the focus afterwards.
    static Window* PressFor(Window* window, std::int16_t id)
    {
        Press(window, id);
        return Application::Instance()->FocusWindow();
    }

private:
    QDir folder_;
};

} // namespace

int RunScreenshotTour(AnalyzerApp& app, const QString& folder)
{
    // The random set of the random generator's picture, the same in every tour.
    constexpr std::uint32_t TourSeed = 1;
    app.SetRandomSource(std::make_unique<ClockSeededRandomSource>(TourSeed));
    switch (app.Start()) {
    case Application::StartResult::AlreadyRunning:
        std::fprintf(stderr, "quorvane-lottery-analyzer: another copy is running\n");
        return 0;
    case Application::StartResult::Failed:
        return 1;
    case Application::StartResult::Started:
        break;
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "quorvane-lottery-analyzer: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    Tour tour(folder);
    Window* main_window = app.MainWindow();
    tour.Save(main_window, "main");
    for (const char* dialog : { "DIALOG_1", "DIALOG_2", "DIALOG_3", "DIALOG_4", "DIALOG_5",
             "DIALOG_5a", "DIALOG_5b", "DIALOG_6", "DIALOG_7", "DIALOG_7a", "DIALOG_7b",
             "DIALOG_8", "DIALOG_8a", "DIALOG_8b", "DIALOG_9", "DIALOG_0" })
        tour.SaveDialog(main_window, dialog, QStringLiteral("dialog-") + QString::fromLatin1(dialog));
    tour.SaveDialog(main_window, "About", QStringLiteral("about"));
    for (const TourStop& stop : TourStops) {
        Window* view = Tour::PressFor(main_window, stop.main_button);
        tour.Save(view, stop.name);
        if (stop.second_level_name) {
            Window* second = Tour::PressFor(view, Command::OpenSecondLevel);
            tour.Save(second, stop.second_level_name);
            Press(second, Command::ExitToSelectDate);
        }
        Press(view, Command::ExitToMain);
    }
    Press(main_window, Command::ExitProgram);
    return tour.ok ? 0 : 1;
}
