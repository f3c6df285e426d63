// What the tests of the context menu share: how to reach each window of the program, and the
// popup opened, read and chosen from as a user does.
#pragma once

#include "app_fixture.h"
#include "ui/commands.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <string>
#include <vector>

// The five items, in their order.
inline const QStringList ContextItemTexts = { "Copy Picture", "Save Picture...", "Print...",
    "How Much Is Chance?...", "Build a Wheel..." };
enum ContextItem { CopyItem, SaveItem, PrintItem, ChanceItem, WheelItem };

// A window of the program by the buttons that open it: none for the main window, a main-window
// button for a first-level view, and Command::OpenSecondLevel after it for a second-level view.
struct WindowStop {
    const char* name;
    std::int16_t mode;
    std::int16_t main_button; // 0: the main window
    bool second_level;
};

inline constexpr WindowStop EveryWindow[] = {
    { "main", ModeMain, 0, false },
    { "frequency analyzer", ModeFrequencyAnalyzer, Command::OpenFrequencyAnalyzer, false },
    { "regression analyzer", ModeRegressionAnalyzer, Command::OpenRegressionAnalyzer, false },
    { "conjunction analyzer", ModeConjunctionAnalyzer, Command::OpenConjunctionAnalyzer, false },
    { "overdue chart", ModeOverdueChart, Command::OpenOverdueChart, false },
    { "frequency chart select date", ModeFrequencyChartDate, Command::OpenFrequencyChartDate,
        false },
    { "patterns", ModePatterns, Command::OpenPatterns, false },
    { "entry select date", ModeEntryDate, Command::OpenEntryDate, false },
    { "trend graph select date", ModeTrendGraphDate, Command::OpenTrendGraphDate, false },
    { "skipping habit table", ModeSkippingHabit, Command::OpenSkippingHabit, false },
    { "random generator", ModeRandomGenerator, Command::OpenRandomGenerator, false },
    { "frequency chart", ModeFrequencyChart, Command::OpenFrequencyChartDate, true },
    { "trend graph", ModeTrendGraph, Command::OpenTrendGraphDate, true },
    { "draw entry", ModeDrawEntry, Command::OpenEntryDate, true },
};

class ContextMenuTest : public AppTest {
protected:
    // Opens the stop's window from the main window and returns it, the top window.
    AnalyzerWindow* Reach(const WindowStop& stop)
    {
        if (stop.main_button == 0)
            return Main();
        AnalyzerWindow* view = Open(stop.main_button);
        if (stop.second_level) {
            Press(view, Command::OpenSecondLevel);
            return Top();
        }
        return view;
    }

    // Back to the main window alone.
    void LeaveToMain()
    {
        if (SecondLevelViewOpen(State()))
            Press(Top(), Command::ExitToSelectDate);
        if (State().AnalysisMode != ModeMain)
            Press(Top(), Command::ExitToMain);
    }

    static QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    static QStringList ItemTexts(const QMenu* menu)
    {
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts.append(action->text());
        return texts;
    }

    // A right-click at a client point; returns the popup it opened.
    static QMenu* RightClick(Window* window, QPoint point = QPoint(320, 200))
    {
        QTest::mouseClick(window->Client(), Qt::RightButton, {}, point);
        Settle();
        return OpenPopup();
    }

    // Chooses an item of the popup with the keyboard, as a user does, and lets it run.
    static void ChooseFromPopup(QMenu* menu, ContextItem item)
    {
        menu->setActiveAction(menu->actions().at(item));
        QTest::keyClick(menu, Qt::Key_Return);
        Settle();
    }

    // Right-clicks the window and chooses the item; false when no popup opened.
    static bool ChooseContextItem(Window* window, ContextItem item)
    {
        QMenu* menu = RightClick(window);
        if (!menu)
            return false;
        ChooseFromPopup(menu, item);
        return true;
    }
};
