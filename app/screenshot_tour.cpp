// The screenshot tour.
#include "app/screenshot_tour.h"

#include "app/analyzer_app.h"
#include "app/main_window.h"
#include "platform/clock_random_source.h"
#include "platform/dialog.h"
#include "platform/file_checks.h"
#include "platform/picture_export.h"
#include "platform/user_actions.h"
#include "ui/chance_dialog.h"
#include "ui/commands.h"
#include "ui/wheel_dialog.h"
#include "ui/window_catalog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>
#include <system_error>

namespace {

class Tour {
public:
    explicit Tour(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
    }

    bool ok = true;

    // Writes NAME.png of the window and chance-NAME.png of its chance dialog, NAME the
    // window's file name.
    void Save(AnalyzerWindow* window)
    {
        Settle();
        if (!window) {
            std::fprintf(stderr, "quorvane-lottery-analyzer: a window of the tour did not open\n");
            ok = false;
            return;
        }
        const QString name = QString::fromStdString(WindowFileName(window->Mode()));
        Write(window->Client()->grab(), name);
        // The answer is always worked out to the end here; the seed is the report's fixed one.
        ChanceDialog* dialog = OpenChanceDialog(*window);
        while (!dialog->Finished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, ChanceWaitMs);
        Settle();
        Write(dialog->grab(), QStringLiteral("chance-") + name);
        dialog->close();
        Settle();
    }

    // Writes wheel.png: the wheel dialog on the window with a wheel built, the pool and the
    // guarantee of the user guide's example; the user's remembered pool is left alone.
    void SaveWheel(AnalyzerWindow* window)
    {
        auto* dialog = new WheelDialog(*window, TourWheelPool);
        dialog->show();
        if (!dialog->ChooseGuarantee(TourWheelGuarantee)) {
            std::fprintf(stderr, "quorvane-lottery-analyzer: the tour's wheel has no guarantee\n");
            ok = false;
        }
        dialog->Build(TourWheelEffort);
        while (dialog->Building())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, ChanceWaitMs);
        Settle();
        Write(dialog->grab(), QStringLiteral("wheel"));
        dialog->close();
        Settle();
    }

    void SaveDialog(Window* owner, const char* dialog, const QString& name)
    {
        std::unique_ptr<QDialog> box
            = CreateResourceDialog(owner->Client(), QString::fromLatin1(dialog));
        if (!box) {
            std::fprintf(stderr, "quorvane-lottery-analyzer: no dialog %s\n", dialog);
            ok = false;
            return;
        }
        box->show();
        Settle();
        Write(box->grab(), name);
        box->hide();
    }

    // Presses a button and returns the window that has the focus afterwards.
    static AnalyzerWindow* PressFor(Window* window, std::int16_t id)
    {
        Press(window, id);
        return dynamic_cast<AnalyzerWindow*>(Application::Instance()->FocusWindow());
    }

private:
    static constexpr int ChanceWaitMs = 20;
    inline static const std::vector<int> TourWheelPool { 3, 7, 12, 13, 14, 15, 16, 17, 18, 19, 20 };
    static constexpr WheelGuarantee TourWheelGuarantee { 3, 4 };
    // Moves of the tour's search: a few, so that the tour stays quick on a slow or instrumented
    // build; the picture shows the dialog, not the smallest wheel the default effort finds.
    static constexpr long TourWheelEffort = 200'000;

    // Whole or not at all, and never through a link planted in a shared folder.
    void Write(const QPixmap& picture, const QString& name)
    {
        const std::filesystem::path path = folder_ / NativeName(name + ".png");
        QString reason;
        if (WritePng(picture.toImage(), path, reason))
            return;
        std::fprintf(stderr, "quorvane-lottery-analyzer: could not write %s: %s\n",
            qPrintable(ShownName(path)), qPrintable(reason));
        ok = false;
    }

    std::filesystem::path folder_;
};

} // namespace

int RunScreenshotTour(AnalyzerApp& app, const std::filesystem::path& folder)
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
    if (std::optional<QString> refused = RefusedLink(folder)) {
        std::fprintf(stderr, "quorvane-lottery-analyzer: cannot write into %s: %s\n",
            qPrintable(ShownName(folder)), qPrintable(*refused));
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(
            stderr, "quorvane-lottery-analyzer: cannot make %s\n", qPrintable(ShownName(folder)));
        return 1;
    }
    Tour tour(folder);
    auto* main_window = static_cast<AnalyzerWindow*>(app.MainWindow());
    tour.Save(main_window);
    tour.SaveWheel(main_window);
    for (const char* dialog : HelpDialogNames())
        tour.SaveDialog(
            main_window, dialog, QStringLiteral("dialog-") + QString::fromLatin1(dialog));
    tour.SaveDialog(main_window, "About", QStringLiteral("about"));
    // Every window the main window's buttons open, in the buttons' order, and the window each
    // select-date window opens.
    for (const ButtonEntry& button : MainWindowButtons()) {
        const WindowEntry* window = WindowOpenedBy(ModeMain, button.id);
        if (!window)
            continue;
        AnalyzerWindow* view = Tour::PressFor(main_window, button.id);
        tour.Save(view);
        if (SecondLevelOf(window->mode)) {
            AnalyzerWindow* second = Tour::PressFor(view, Command::OpenSecondLevel);
            tour.Save(second);
            Press(second, Command::ExitToSelectDate);
        }
        Press(view, Command::ExitToMain);
    }
    Press(main_window, Command::ExitProgram);
    return tour.ok ? 0 : 1;
}
