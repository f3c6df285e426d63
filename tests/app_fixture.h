// A fixture that starts the real application offscreen and acts on it as a user would.
#pragma once

#include "app/analyzer_app.h"
#include "ui/analyzer_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

// Lets every posted event run, the paints included.
inline void Settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_ = std::make_unique<AnalyzerApp>();
        ASSERT_EQ(app_->Start(), Application::StartResult::Started) << qPrintable(app_->StartError());
        Settle();
    }

    void TearDown() override
    {
        app_.reset();
        Settle();
    }

    AnalyzerApp& App() { return *app_; }
    SharedState& State() { return app_->State(); }
    AnalyzerWindow* Main() { return static_cast<AnalyzerWindow*>(app_->MainWindow()); }
    // The window with the keyboard focus: the top view, or the main window.
    AnalyzerWindow* Top() { return static_cast<AnalyzerWindow*>(app_->FocusWindow()); }

    // Clicks a push button of a window as a user would; false when the window has none.
    static bool Press(Window* window, std::int16_t id)
    {
        QPushButton* button = window ? window->Button(id) : nullptr;
        if (!button)
            return false;
        button->click();
        Settle();
        return true;
    }

    // Chooses a menu item of a window; false when the menu lacks it. A grey item is triggered
    // anyway, as a stray shortcut would, and must do nothing.
    static bool Choose(Window* window, std::int16_t id)
    {
        if (!window || !window->GetMenu())
            return false;
        const std::vector<QAction*> items = window->GetMenu()->Items(id);
        if (items.empty())
            return false;
        items.front()->trigger();
        Settle();
        return true;
    }

    static bool ItemEnabled(Window* window, std::int16_t id)
    {
        const std::vector<QAction*> items = window->GetMenu()->Items(id);
        return !items.empty() && items.front()->isEnabled();
    }

    // Opens a first-level view with its main-window button and returns it.
    AnalyzerWindow* Open(std::int16_t main_button)
    {
        Press(Main(), main_button);
        return Top();
    }

private:
    std::unique_ptr<AnalyzerApp> app_;
};
