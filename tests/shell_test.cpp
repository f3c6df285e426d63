// The main window, every view's shell, the greying of the menus and the guards on the modes.
#include "app_fixture.h"

#include "ui/commands.h"

#include <QApplication>
#include <QMenuBar>
#include <QTimer>
#include <set>
#include <vector>

namespace {

struct ButtonRow {
    std::int16_t id;
    const char* caption;
    QRect rect;
};

void ExpectButtons(Window* window, const std::vector<ButtonRow>& rows)
{
    ASSERT_EQ(window->Buttons().size(), rows.size())
        << "buttons of " << qPrintable(window->windowTitle());
    const QList<QPushButton*> in_order = window->Client()->findChildren<QPushButton*>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].caption);
        QPushButton* button = window->Button(rows[i].id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(rows[i].caption));
        EXPECT_EQ(button->geometry(), rows[i].rect);
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
        EXPECT_EQ(in_order.at(qsizetype(i)), button) << "creation order";
    }
}

std::vector<QString> Titles(std::initializer_list<const char*> titles)
{
    std::vector<QString> out;
    for (const char* title : titles)
        out.push_back(QString::fromLatin1(title));
    return out;
}

const std::vector<ButtonRow> SpanButtonRows = {
    { 717, "312 Draws", { 7, 395, 104, 40 } },
    { 718, "182 Draws", { 111, 395, 104, 40 } },
    { 719, "91 Draws", { 215, 395, 104, 40 } },
    { 720, "28 Draws", { 319, 395, 104, 40 } },
    { 721, "14 Draws", { 423, 395, 104, 40 } },
    { 1013, "Exit", { 527, 395, 105, 40 } },
};

std::vector<ButtonRow> SelectDateRows(const char* open_caption)
{
    return {
        { 1020, open_caption, { 318, 310, 310, 60 } },
        { 1013, "Exit", { 318, 370, 310, 60 } },
        { 1021, "1 Draw Back", { 10, 310, 150, 40 } },
        { 1023, "8 Draws Back", { 10, 350, 150, 40 } },
        { 1025, "First Entered Draw", { 10, 390, 150, 40 } },
        { 1022, "1 Draw Ahead", { 160, 310, 150, 40 } },
        { 1024, "8 Draws Ahead", { 160, 350, 150, 40 } },
        { 1026, "Last Entered Draw", { 160, 390, 150, 40 } },
    };
}

struct ViewRow {
    std::int16_t main_button;
    std::int16_t mode;
    const char* caption;
    std::vector<QString> popups;
    std::vector<ButtonRow> buttons;
    std::int16_t help_item;
};

const std::vector<ViewRow>& FirstLevelViews()
{
    static const std::vector<ViewRow> rows = {
        { 1000, 1, "Frequency Analyzer", Titles({ "Help" }), SpanButtonRows, 109 },
        { 1001, 2, "Regression Analyzer", Titles({ "Number to Test", "Help" }),
            { { 1015, "Number DOWN", { 7, 395, 208, 40 } },
                { 1016, "Number UP", { 215, 395, 208, 40 } },
                { 1013, "Exit", { 423, 395, 209, 40 } } },
            110 },
        { 1002, 3, "Conjunction Analyzer", Titles({ "Help" }), SpanButtonRows, 111 },
        { 1003, 4, "'OVERDUE' Chart", Titles({ "Help" }), { { 1013, "Exit", { 7, 395, 625, 40 } } },
            112 },
        { 1004, 5, "Frequency Chart - Select Date", Titles({ "Go Back", "Go Forward", "Help" }),
            SelectDateRows("View Chart"), 1131 },
        { 1005, 6, "Patterns", Titles({ "Help" }), { { 1013, "Exit", { 7, 395, 625, 40 } } }, 114 },
        { 1006, 7, "Enter New or Change Old Data - Select Date", Titles({ "Help" }),
            { { 1020, "Enter/Change Data", { 318, 310, 310, 60 } },
                { 1013, "Exit", { 318, 370, 310, 60 } },
                { 1021, "1 Draw Back", { 10, 310, 150, 40 } },
                { 1023, "8 Draws Back", { 10, 350, 150, 40 } },
                { 1022, "1 Draw Ahead", { 160, 310, 150, 40 } },
                { 1024, "8 Draws Ahead", { 160, 350, 150, 40 } },
                { 1026, "Last Entered Draw", { 10, 390, 300, 40 } } },
            1151 },
        { 1007, 8, "Archives - Trend Graph Select Date",
            Titles({ "Go Back", "Go Forward", "Help" }), SelectDateRows("View Graph"), 1161 },
        { 1008, 9, "Skipping Habit Table", Titles({ "Number to Test", "Draws to Test", "Help" }),
            { { 1015, "Number DN", { 7, 395, 208, 40 } },
                { 1016, "Number UP", { 215, 395, 208, 40 } },
                { 1013, "Exit", { 423, 395, 209, 40 } } },
            117 },
        { 1009, 10, "Random Numbers Generator", Titles({ "Help" }),
            { { 1019, "Generate New Random Numbers", { 7, 386, 410, 50 } },
                { 1013, "Exit", { 417, 386, 215, 50 } } },
            118 },
    };
    return rows;
}

constexpr std::int16_t GoBackAndForwardItems[] = { 301, 302, 303, 304, 401, 402, 403, 404 };

void ExpectMainMenuEnabled(AnalyzerWindow* main, bool enabled)
{
    for (std::int16_t id : MainMenuItemsGreyedByViews) {
        SCOPED_TRACE(id);
        const std::vector<QAction*> items = main->GetMenu()->Items(id);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items.front()->isEnabled(), enabled);
    }
}

} // namespace

TEST_F(AppTest, MainWindowHasItsCaptionButtonsMenuAndStartState)
{
    AnalyzerWindow* main = Main();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quorvane Lottery Analyzer"));
    EXPECT_EQ(main->Client()->size(), QSize(638, 440));
    EXPECT_EQ(main->pos(), QPoint(0, 0));
    ExpectButtons(main,
        {
            { 1000, "Frequency Analyses", { 10, 260, 229, 35 } },
            { 1001, "Regression Analyses", { 30, 295, 229, 35 } },
            { 1002, "Conjunction Analyses", { 50, 330, 229, 35 } },
            { 1003, "'OVERDUE' Chart", { 70, 365, 229, 35 } },
            { 1004, "Frequency Chart", { 90, 400, 229, 35 } },
            { 1005, "Patterns", { 399, 260, 229, 35 } },
            { 1008, "Skipping Habit Table", { 379, 295, 229, 35 } },
            { 1007, "Archives and Trend Analyses", { 359, 330, 229, 35 } },
            { 1006, "Enter New or Change Old Data", { 339, 365, 229, 35 } },
            { 1009, "Random Generator", { 319, 400, 229, 35 } },
            { 1010, "Exit Program", { 259, 260, 120, 70 } },
        });
    EXPECT_EQ(main->GetMenu()->PopupTitles(), Titles({ "About", "Help" }));
    ExpectMainMenuEnabled(main, true);
    EXPECT_EQ(State().AnalysisMode, 0);
    EXPECT_EQ(State().TestedNumber, 1);
    EXPECT_EQ(State().DrawSpan, 0);
    EXPECT_EQ(Top(), main);

    // Fixed in size, minimisable, never maximised.
    const Qt::WindowFlags flags = main->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(main->minimumSize(), main->maximumSize());

    // A first random set: five different numbers 1..36.
    std::set<int> numbers(State().RandomSet.begin(), State().RandomSet.end());
    EXPECT_EQ(numbers.size(), 5u);
    EXPECT_GE(*numbers.begin(), 1);
    EXPECT_LE(*numbers.rbegin(), 36);
}

TEST_F(AppTest, MainWindowPaintsItsPictureAt245By45)
{
    HBITMAP picture = LoadBitmap(QStringLiteral("bitmap_1"));
    ASSERT_NE(picture, nullptr);
    BITMAP size;
    ASSERT_TRUE(GetObject(picture, &size));
    EXPECT_EQ(size.bmWidth, 149);
    EXPECT_EQ(size.bmHeight, 166);
    const Surface& surface = Main()->ClientSurface();
    int differing = 0;
    for (int y = 0; y < size.bmHeight; ++y) {
        for (int x = 0; x < size.bmWidth; ++x) {
            if (surface.Pixel(245 + x, 45 + y) != FromQRgb(picture->image.pixel(x, y)))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    // Outside the picture the client area stays light grey.
    EXPECT_EQ(surface.Pixel(244, 100), 0xC0C0C0u);
    EXPECT_EQ(surface.Pixel(394, 100), 0xC0C0C0u);
    EXPECT_EQ(surface.Pixel(300, 211), 0xC0C0C0u);
    DeleteObject(picture);
}

TEST_F(AppTest, EveryMainButtonOpensItsViewAndExitReturns)
{
    for (const ViewRow& row : FirstLevelViews()) {
        SCOPED_TRACE(row.caption);
        State().DrawSpan = 0;
        AnalyzerWindow* view = Open(row.main_button);
        ASSERT_NE(view, Main());
        EXPECT_EQ(view->Parent(), Main());
        EXPECT_EQ(view->windowTitle(), QString::fromLatin1(row.caption));
        EXPECT_EQ(State().AnalysisMode, row.mode);
        EXPECT_EQ(view->pos(), QPoint(0, 0));
        EXPECT_EQ(view->Client()->size(), QSize(638, 440));
        EXPECT_FALSE(view->windowFlags() & Qt::WindowCloseButtonHint) << "no system menu";
        EXPECT_FALSE(view->windowFlags() & Qt::WindowMinimizeButtonHint);
        ExpectButtons(view, row.buttons);
        EXPECT_EQ(view->GetMenu()->PopupTitles(), row.popups);
        EXPECT_TRUE(ItemEnabled(view, row.help_item));
        ExpectMainMenuEnabled(Main(), false);
        const bool sets_span = row.mode <= 4 || row.mode == 6 || row.mode == 9;
        EXPECT_EQ(State().DrawSpan, sets_span ? 1 : 0);

        ASSERT_TRUE(Press(view, Command::ExitToMain));
        EXPECT_EQ(State().AnalysisMode, 0);
        EXPECT_EQ(Top(), Main());
        EXPECT_TRUE(view->IsClosing());
        ExpectMainMenuEnabled(Main(), true);
        Settle();
    }
}

TEST_F(AppTest, SelectDateViewsOpenTheirNavigationState)
{
    Open(1004);
    EXPECT_EQ(State().SelectedDraw, 705);
    EXPECT_EQ(State().ArchiveEnd, 706);
    Press(Top(), Command::ExitToMain);
    Open(1007);
    EXPECT_EQ(State().SelectedDraw, 0);
    EXPECT_EQ(State().ArchiveEnd, 706);
    Press(Top(), Command::ExitToMain);
    Open(1006);
    EXPECT_EQ(State().RingCursor, 312);
    EXPECT_EQ(State().SelectedDraw, 705);
}

namespace {

struct SecondLevelRow {
    std::int16_t main_button;
    std::int16_t select_date_mode;
    std::int16_t mode;
    const char* caption;
    std::vector<QString> popups;
    std::vector<ButtonRow> buttons;
    std::int16_t greyed_help;
    bool greys_jumps;
};

} // namespace

TEST_F(AppTest, SecondLevelViewsGreyTheirSelectDateMenuAndExitRestoresIt)
{
    const std::vector<SecondLevelRow> rows = {
        { 1004, 5, 11, "Frequency Chart", Titles({ "Help" }),
            { { 1017, "Exit", { 403, 396, 230, 40 } } }, 1131, true },
        { 1007, 8, 12, "Trend Graph", Titles({ "Number to Test", "Help" }),
            { { 1015, "Number DN", { 7, 395, 208, 40 } },
                { 1016, "Number UP", { 215, 395, 208, 40 } },
                { 1017, "Exit", { 423, 395, 209, 40 } } },
            1161, true },
        { 1006, 7, 13, "Enter New Data", Titles({ "Help" }),
            { { 1000, "Save New Data and Exit", { 353, 140, 279, 80 } },
                { 1017, "Exit without Saving", { 353, 356, 279, 80 } } },
            1151, false },
    };
    for (const SecondLevelRow& row : rows) {
        SCOPED_TRACE(row.caption);
        AnalyzerWindow* select_date = Open(row.main_button);
        const std::int16_t tested = State().TestedNumber;
        ASSERT_TRUE(Press(select_date, Command::OpenSecondLevel));
        AnalyzerWindow* view = Top();
        ASSERT_NE(view, select_date);
        EXPECT_EQ(view->Parent(), select_date);
        EXPECT_EQ(view->windowTitle(), QString::fromLatin1(row.caption));
        EXPECT_EQ(State().AnalysisMode, row.mode);
        EXPECT_EQ(State().TestedNumber, tested);
        ExpectButtons(view, row.buttons);
        EXPECT_EQ(view->GetMenu()->PopupTitles(), row.popups);
        EXPECT_FALSE(ItemEnabled(select_date, row.greyed_help));
        for (std::int16_t id : GoBackAndForwardItems) {
            if (row.greys_jumps) {
                EXPECT_FALSE(ItemEnabled(select_date, id)) << id;
            }
        }
        ExpectMainMenuEnabled(Main(), false);

        ASSERT_TRUE(Press(view, Command::ExitToSelectDate));
        EXPECT_EQ(State().AnalysisMode, row.select_date_mode);
        EXPECT_EQ(Top(), select_date);
        EXPECT_TRUE(ItemEnabled(select_date, row.greyed_help));
        for (std::int16_t id : GoBackAndForwardItems) {
            if (row.greys_jumps) {
                EXPECT_TRUE(ItemEnabled(select_date, id)) << id;
            }
        }
        ExpectMainMenuEnabled(Main(), false);
        Press(select_date, Command::ExitToMain);
        EXPECT_EQ(State().AnalysisMode, 0);
        ExpectMainMenuEnabled(Main(), true);
    }
}

TEST_F(AppTest, MainButtonsDoNothingWhileAViewIsOpen)
{
    AnalyzerWindow* view = Open(1001);
    for (std::int16_t id = 1000; id <= 1010; ++id) {
        SCOPED_TRACE(id);
        Press(Main(), id);
        EXPECT_EQ(State().AnalysisMode, 2);
        EXPECT_EQ(Top(), view);
        EXPECT_FALSE(Main()->IsClosing());
        EXPECT_FALSE(view->IsClosing());
    }
    // Greyed items of the main menu do nothing either.
    EXPECT_FALSE(Choose(Main(), 12) && QApplication::activeModalWidget());
}

TEST_F(AppTest, SelectDateViewIgnoresItsCommandsWhileItsSecondLevelViewIsOpen)
{
    AnalyzerWindow* select_date = Open(1004);
    Press(select_date, Command::OneDrawBack);
    ASSERT_EQ(State().SelectedDraw, 704);
    Press(select_date, Command::OpenSecondLevel);
    AnalyzerWindow* chart = Top();
    ASSERT_EQ(State().AnalysisMode, 11);
    for (std::int16_t id : { 1013, 1020, 1021, 1022, 1023, 1024, 1025, 1026 }) {
        SCOPED_TRACE(id);
        Press(select_date, id);
        EXPECT_EQ(State().AnalysisMode, 11);
        EXPECT_EQ(State().SelectedDraw, 704);
        EXPECT_FALSE(select_date->IsClosing());
        EXPECT_EQ(Top(), chart);
    }
    for (std::int16_t id : GoBackAndForwardItems) {
        Choose(select_date, id);
        EXPECT_EQ(State().SelectedDraw, 704) << id;
    }
    Press(chart, Command::ExitToSelectDate);
    EXPECT_EQ(State().AnalysisMode, 5);
    EXPECT_EQ(State().SelectedDraw, 704) << "the selection survives the chart";
    Press(select_date, Command::OneDrawBack);
    EXPECT_EQ(State().SelectedDraw, 703) << "navigation works again";
}

TEST_F(AppTest, NumberButtonsWrapAroundAndTheChoiceOutlivesTheView)
{
    AnalyzerWindow* view = Open(1001);
    Press(view, Command::NumberDown);
    EXPECT_EQ(State().TestedNumber, 36);
    Press(view, Command::NumberUp);
    EXPECT_EQ(State().TestedNumber, 1);
    ASSERT_TRUE(Choose(view, 636));
    Press(view, Command::NumberUp);
    EXPECT_EQ(State().TestedNumber, 1);
    ASSERT_TRUE(Choose(view, 617));
    EXPECT_EQ(State().TestedNumber, 17);
    Press(view, Command::ExitToMain);

    AnalyzerWindow* skipping = Open(1008);
    EXPECT_EQ(State().TestedNumber, 17);
    EXPECT_EQ(State().DrawSpan, 1);
    ASSERT_TRUE(Choose(skipping, 104));
    EXPECT_EQ(State().DrawSpan, 4);
    ASSERT_TRUE(Choose(skipping, 607));
    EXPECT_EQ(State().TestedNumber, 7);
    Press(skipping, Command::ExitToMain);

    Open(1000);
    EXPECT_EQ(State().DrawSpan, 1) << "a view of mode 1 opens on the 312-draw span";
    EXPECT_EQ(State().TestedNumber, 7);
}

TEST_F(AppTest, SpanButtonsSetTheSpanAndRepaintTheChartAreaOnly)
{
    for (std::int16_t main_button : { 1000, 1002 }) {
        AnalyzerWindow* view = Open(main_button);
        for (std::int16_t id = 717; id <= 721; ++id) {
            SCOPED_TRACE(id);
            view->Button(id)->click();
            EXPECT_EQ(State().DrawSpan, id - 716);
            EXPECT_EQ(view->PendingPaintRegion(), QRegion(ChartArea));
            Settle();
            EXPECT_TRUE(view->PendingPaintRegion().isEmpty());
        }
        Press(view, Command::ExitToMain);
    }
}

TEST_F(AppTest, MenuAndPrivateCommandsReachTheWindowWithTheFocus)
{
    AnalyzerWindow* view = Open(1001);
    ASSERT_EQ(Top(), view);
    // Sent to the main window, the command is handled by the focused view: it marks the view's
    // chart area, not the main window's.
    SendPrivateCommand(620);
    EXPECT_EQ(State().TestedNumber, 20);
    EXPECT_EQ(view->PendingPaintRegion(), QRegion(ChartArea));
    EXPECT_TRUE(Main()->PendingPaintRegion().isEmpty());
    Settle();

    // Focus on one of the view's buttons still routes to the view.
    view->Button(Command::NumberUp)->setFocus();
    view->GetMenu()->Items(605).front()->trigger();
    EXPECT_EQ(State().TestedNumber, 5);
    EXPECT_EQ(view->PendingPaintRegion(), QRegion(ChartArea));
}

TEST_F(AppTest, RandomButtonMarksTheChartThenMakesANewSet)
{
    AnalyzerWindow* view = Open(1009);
    const auto before = State().RandomSet;
    bool changed = false;
    for (int press = 0; press < 5 && !changed; ++press) {
        view->Button(Command::GenerateRandom)->click();
        EXPECT_EQ(view->PendingPaintRegion(), QRegion(ChartArea));
        changed = State().RandomSet != before;
        Settle();
    }
    EXPECT_TRUE(changed);
}

TEST_F(AppTest, AViewClosedByTheWindowManagerLeavesAsThroughItsExit)
{
    AnalyzerWindow* view = Open(1003);
    view->close();
    Settle();
    EXPECT_EQ(State().AnalysisMode, 0);
    ExpectMainMenuEnabled(Main(), true);
    EXPECT_EQ(Top(), Main());

    // A select-date view closed with its chart open takes the chart with it.
    AnalyzerWindow* select_date = Open(1007);
    Press(select_date, Command::OpenSecondLevel);
    AnalyzerWindow* graph = Top();
    select_date->close();
    Settle();
    EXPECT_EQ(State().AnalysisMode, 0);
    ExpectMainMenuEnabled(Main(), true);
    EXPECT_EQ(Top(), Main());
    Open(1007);
    EXPECT_EQ(State().AnalysisMode, 8);
    EXPECT_TRUE(ItemEnabled(Top(), 1161));
    (void)graph;

    // A second-level view closed by the window manager returns to its select-date view.
    AnalyzerWindow* again = Top();
    Press(again, Command::OpenSecondLevel);
    Top()->close();
    Settle();
    EXPECT_EQ(State().AnalysisMode, 8);
    EXPECT_EQ(Top(), again);
    EXPECT_TRUE(ItemEnabled(again, 1161));
    EXPECT_TRUE(ItemEnabled(again, 301));
}

TEST_F(AppTest, AViewThatCannotBeCreatedLeavesTheMainWindowAsItWas)
{
    App().SetCreationFilter([](Window*) { return false; });
    Press(Main(), 1002);
    EXPECT_EQ(State().AnalysisMode, 0);
    ExpectMainMenuEnabled(Main(), true);
    EXPECT_EQ(Top(), Main());

    App().SetCreationFilter(nullptr);
    AnalyzerWindow* select_date = Open(1004);
    App().SetCreationFilter([](Window*) { return false; });
    Press(select_date, Command::OpenSecondLevel);
    EXPECT_EQ(State().AnalysisMode, 5);
    EXPECT_TRUE(ItemEnabled(select_date, 1131));
    EXPECT_TRUE(ItemEnabled(select_date, 404));
}

TEST_F(AppTest, ExitProgramEndsTheEventLoopWithCodeZero)
{
    QTimer::singleShot(0, [this] { Main()->Button(Command::ExitProgram)->click(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(Main() == nullptr || Main()->IsClosing());
}

TEST_F(AppTest, ClosingTheMainWindowFromItsSystemMenuEndsTheProgramInAnyMode)
{
    Open(1004);
    Press(Top(), Command::OpenSecondLevel);
    QTimer::singleShot(0, [this] { Main()->close(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}
