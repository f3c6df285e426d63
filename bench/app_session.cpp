// Starting the real application offscreen and stepping between its windows through the buttons.
#include "bench/app_session.h"

#include "platform/user_actions.h"
#include "ui/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr WindowStop Stops[] = {
    { "main", 0, false },
    { "frequency-analyzer", Command::FirstMainButton + 0, false },
    { "regression-analyzer", Command::FirstMainButton + 1, false },
    { "conjunction-analyzer", Command::FirstMainButton + 2, false },
    { "overdue-chart", Command::FirstMainButton + 3, false },
    { "frequency-chart-select-date", Command::FirstMainButton + 4, false },
    { "frequency-chart", Command::FirstMainButton + 4, true },
    { "patterns", Command::FirstMainButton + 5, false },
    { "skipping-habit-table", Command::FirstMainButton + 8, false },
    { "trend-graph-select-date", Command::FirstMainButton + 7, false },
    { "trend-graph", Command::FirstMainButton + 7, true },
    { "entry-select-date", Command::FirstMainButton + 6, false },
    { "draw-entry", Command::FirstMainButton + 6, true },
    { "random-generator", Command::FirstMainButton + 9, false },
};

AppSession* session = nullptr;

} // namespace

std::span<const WindowStop> WindowStops() { return Stops; }

const WindowStop& FindWindowStop(const char* name)
{
    for (const WindowStop& stop : Stops) {
        if (std::strcmp(stop.name, name) == 0)
            return stop;
    }
    std::fprintf(stderr, "qv_bench: no window %s\n", name);
    std::abort();
}

AppSession::AppSession()
    : app_(std::make_unique<AnalyzerApp>())
{
    app_->SetMessageBoxes(AnalyzerApp::MessageBoxes::Off);
    if (app_->Start() != Application::StartResult::Started) {
        std::fprintf(stderr, "qv_bench: the application did not start: %s\n",
            qPrintable(app_->StartError()));
        std::exit(1);
    }
    Settle();
    session = this;
}

AppSession::~AppSession()
{
    session = nullptr;
    app_.reset();
    Settle();
}

AppSession& AppSession::Get() { return *session; }

AnalyzerWindow* AppSession::Top() const
{
    return static_cast<AnalyzerWindow*>(app_->FocusWindow());
}

void AppSession::CloseSecondLevel()
{
    if (second_)
        Press(second_, Command::ExitToSelectDate);
    second_ = nullptr;
}

void AppSession::CloseFirstLevel()
{
    CloseSecondLevel();
    if (first_)
        Press(first_, Command::ExitToMain);
    first_ = nullptr;
    first_button_ = 0;
}

AnalyzerWindow* AppSession::Show(const WindowStop& stop)
{
    if (stop.main_button == 0) {
        CloseFirstLevel();
        return static_cast<AnalyzerWindow*>(app_->MainWindow());
    }
    if (first_ && first_button_ == stop.main_button) {
        if (!stop.second_level)
            CloseSecondLevel();
    } else {
        CloseFirstLevel();
        if (!Press(app_->MainWindow(), stop.main_button) || Top() == app_->MainWindow())
            return nullptr;
        first_ = Top();
        first_button_ = stop.main_button;
    }
    if (!stop.second_level)
        return first_;
    if (!second_) {
        if (!Press(first_, Command::OpenSecondLevel) || Top() == first_)
            return nullptr;
        second_ = Top();
    }
    return second_;
}
