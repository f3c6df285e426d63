// The application object on Qt.
#include "platform/application.h"

#include "platform/program_style.h"
#include "platform/system_font.h"
#include "platform/window.h"

#include <QApplication>

Application* Application::instance_ = nullptr;

Application::Application(const QString& name)
    : name_(name)
{
    instance_ = this;
    // The program ends when its main window is destroyed, not when a window is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    // Menus, buttons and message boxes are in the system font and the classic style, as on the
    // old platform; with one font for everything, the start loads one font instead of two.
    QApplication::setFont(SystemFont());
    QApplication::setStyle(ProgramStyle());
}

Application::~Application()
{
    delete main_window_.data();
    if (instance_ == this)
        instance_ = nullptr;
}

Application::StartResult Application::Start()
{
    if (!TakeSingleCopyLock())
        return StartResult::AlreadyRunning;
    if (!InitMainWindow() || !main_window_)
        return StartResult::Failed;
    return StartResult::Started;
}

int Application::Run()
{
    switch (Start()) {
    case StartResult::AlreadyRunning:
        return 0;
    case StartResult::Failed:
        return 1;
    case StartResult::Started:
        break;
    }
    return QApplication::exec();
}

Window* Application::MakeWindow(Window* window)
{
    if (!window)
        return nullptr;
    if (creation_filter_ && !creation_filter_(window)) {
        delete window;
        return nullptr;
    }
    window->Create();
    Activate(window);
    return window;
}

Window* Application::FocusWindow() const
{
    if (focus_window_ && !focus_window_->IsClosing())
        return focus_window_;
    return nullptr;
}

void Application::SetFocusWindow(Window* window) { focus_window_ = window; }

void Application::Activate(Window* window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
    window->Client()->setFocus(Qt::ActiveWindowFocusReason);
    focus_window_ = window;
}

void Application::WindowClosed(Window* window)
{
    if (focus_window_ == window)
        focus_window_ = window->ParentWindow();
}

void Application::Quit(int exit_code) { QCoreApplication::exit(exit_code); }
