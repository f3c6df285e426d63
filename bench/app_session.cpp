// Starting the real application offscreen and stepping between its windows through the buttons.
#include "bench/app_session.h"

#include "ui/commands.h"

#include <QCoreApplication>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr WindowStop Stops[] = {
    { "main", 0, false },
    { "frequency-analyzer", 1000, false },
    { "regression-analyzer", 1001, false },
    { "conjunction-analyzer", 1002, false },
    { "overdue-chart", 1003, false },
    { "frequency-chart-select-date", 1004, false },
    { "frequency-chart", 1004, true },
    { "patterns", 1005, false },
    { "skipping-habit-table", 1008, false },
    { "trend-graph-select-date", 1007, false },
    { "trend-graph", 1007, true },
    { "entry-select-date", 1006, false },
    { "draw-entry", 1006, true },
    { "random-generator", 1009, false },
};

AppSession* session = nullptr;

} // namespace

std::span<const WindowStop> WindowStops()
{
    return Stops;
}

const WindowStop& FindWindowStop(const char* name)
{
    for (const WindowStop& stop : Stops) {
        if (std::strcmp(stop.name, name) == 0)
            return stop;
    }
    std::fprintf(stderr, "qv_bench: no window %s\n", name);
    std::abort();
}

void Settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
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

AppSession& AppSession::Get()
{
    return *session;
}

bool AppSession::Press(Window* window, std::int16_t id)
{
    QPushButton* button = window ? window->Button(id) : nullptr;
    if (!button)
        return false;
    button->click();
    Settle();
    return true;
}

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
