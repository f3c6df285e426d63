// Every Help item and About open their own dialog, owned by the window with the focus.
#include "app_fixture.h"

#include "ui/commands.h"
#include "modal_input.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

struct Shown {
    QString caption;
    QWidget* owner = nullptr;
    bool owner_blocked = false;
    bool owner_look_kept = false;
};

// Chooses a menu item and reports the modal dialog it opened (closed again with Escape's result).
Shown ChooseAndCatchDialog(Window* window, std::int16_t id)
{
    Shown shown;
    const QImage look_before = window->grab().toImage();
    QTimer::singleShot(0, [&shown, window, &look_before] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown.caption = dialog->windowTitle();
            shown.owner = dialog->parentWidget();
            shown.owner_blocked = !ClickReaches(window->Client());
            shown.owner_look_kept
                = window->isEnabled() && window->grab().toImage() == look_before;
            dialog->reject();
        }
    });
    window->GetMenu()->Items(id).front()->trigger();
    Settle();
    return shown;
}

struct HelpRow {
    std::int16_t main_button; // 0: the main window itself
    bool second_level;
    std::int16_t command;
    const char* caption;
};

} // namespace

TEST_F(AppTest, EveryHelpItemOpensItsDialogOwnedByTheCurrentWindow)
{
    const HelpRow rows[] = {
        { 0, false, 12, "About " },
        { 0, false, 109, "Frequency Analyses Help" },
        { 0, false, 110, "Regression Analyses Help" },
        { 0, false, 111, "Conjunction Analyses Help" },
        { 0, false, 112, "'OVERDUE' Chart Analyses Help" },
        { 0, false, 113, "Frequency Chart Help" },
        { 0, false, 114, "'PATTERNS' Analyses Help" },
        { 0, false, 115, "Enter New or Change Old Data Help" },
        { 0, false, 116, "Archives and Trend Graph Help" },
        { 0, false, 117, "Skipping Habit Table Help" },
        { 0, false, 118, "Random Number Generator Help" },
        { 1000, false, 109, "Frequency Analyses Help" },
        { 1001, false, 110, "Regression Analyses Help" },
        { 1002, false, 111, "Conjunction Analyses Help" },
        { 1003, false, 112, "'OVERDUE' Chart Analyses Help" },
        { 1004, false, 1131, "Frequency Chart - Select Date Help" },
        { 1004, true, 1132, "Frequency Chart Help" },
        { 1005, false, 114, "'PATTERNS' Analyses Help" },
        { 1006, false, 1151, "Enter New or Change Old Data - Select Date Help" },
        { 1006, true, 1152, "Enter New or Change Old Data Help" },
        { 1007, false, 1161, "Archives and Trend Graph - Select Date Help" },
        { 1007, true, 1162, "Trend Graph Help" },
        { 1008, false, 117, "Skipping Habit Table Help" },
        { 1009, false, 118, "Random Number Generator Help" },
    };
    for (const HelpRow& row : rows) {
        SCOPED_TRACE(row.caption);
        AnalyzerWindow* window = row.main_button ? Open(row.main_button) : Main();
        if (row.second_level) {
            Press(window, Command::OpenSecondLevel);
            window = Top();
        }
        ASSERT_EQ(Top(), window);
        const Shown shown = ChooseAndCatchDialog(window, row.command);
        EXPECT_EQ(shown.caption, QString::fromLatin1(row.caption));
        EXPECT_EQ(shown.owner, window);
        EXPECT_TRUE(shown.owner_blocked) << "the owner takes no input while the dialog runs";
        EXPECT_TRUE(shown.owner_look_kept) << "its buttons and menu keep their look meanwhile";
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(Top(), window);
        if (row.second_level)
            Press(window, Command::ExitToSelectDate);
        if (row.main_button)
            Press(Top(), Command::ExitToMain);
        ASSERT_EQ(State().AnalysisMode, 0);
    }
}

TEST_F(AppTest, GreyedHelpItemsOpenNothing)
{
    AnalyzerWindow* select_date = Open(1004);
    Press(select_date, Command::OpenSecondLevel);
    for (std::pair<Window*, std::int16_t> item : { std::pair<Window*, std::int16_t> { Main(), 12 },
             { Main(), 109 }, { Main(), 118 }, { select_date, 1131 } }) {
        SCOPED_TRACE(item.second);
        EXPECT_TRUE(ChooseAndCatchDialog(item.first, item.second).caption.isEmpty());
    }
}
