// Moving the selected draw in the three select-date views, with every bound.
#include "app_fixture.h"

#include "ui/commands.h"

namespace {

struct Move {
    const char* name;
    std::int16_t main_button; // which select-date view
    std::int16_t start; // SelectedDraw, or RingCursor in the entry's view
    bool by_menu;
    std::int16_t command;
    std::int16_t expected;
};

} // namespace

TEST_F(AppTest, NavigationMovesWithinItsBounds)
{
    const Move moves[] = {
        { "1 back from 0 stays", 1004, 0, false, 1021, 0 },
        { "1 back", 1004, 10, false, 1021, 9 },
        { "1 ahead on the latest stays", 1004, 705, false, 1022, 705 },
        { "1 ahead", 1007, 0, false, 1022, 1 },
        { "8 back from 7 goes to 0", 1007, 7, false, 1023, 0 },
        { "8 back from 8", 1007, 8, false, 1023, 0 },
        { "8 back from 9", 1007, 9, false, 1023, 1 },
        { "8 ahead from 698", 1004, 698, false, 1024, 705 },
        { "8 ahead from 697", 1004, 697, false, 1024, 705 },
        { "8 ahead from 696", 1004, 696, false, 1024, 704 },
        { "first", 1004, 400, false, 1025, 0 },
        { "last", 1007, 3, false, 1026, 705 },
        { "back 100 from 99", 1004, 99, true, 301, 0 },
        { "back 100 from 100", 1004, 100, true, 301, 0 },
        { "back 200", 1007, 650, true, 302, 450 },
        { "back 500 from 499", 1007, 499, true, 303, 0 },
        { "back 1000 from 705", 1004, 705, true, 304, 0 },
        { "forward 100 from 650", 1004, 650, true, 401, 705 },
        { "forward 100 from 605", 1004, 605, true, 401, 705 },
        { "forward 100 from 604", 1004, 604, true, 401, 704 },
        { "forward 200", 1007, 0, true, 402, 200 },
        { "forward 500", 1007, 205, true, 403, 705 },
        { "forward 1000", 1007, 0, true, 404, 705 },
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        AnalyzerWindow* view = Open(move.main_button);
        State().SelectedDraw = move.start;
        if (move.by_menu)
            ASSERT_TRUE(Choose(view, move.command));
        else
            ASSERT_TRUE(Press(view, move.command));
        EXPECT_EQ(State().SelectedDraw, move.expected);
        Press(view, Command::ExitToMain);
    }
}

TEST_F(AppTest, EntryNavigationMovesBothCountersTogether)
{
    const Move moves[] = {
        { "1 ahead from 312 reaches the new draw", 1006, 312, false, 1022, 313 },
        { "1 ahead from 313 stays", 1006, 313, false, 1022, 313 },
        { "1 back from 1 stays", 1006, 1, false, 1021, 1 },
        { "1 back", 1006, 200, false, 1021, 199 },
        { "8 ahead from 305", 1006, 305, false, 1024, 313 },
        { "8 ahead from 306", 1006, 306, false, 1024, 313 },
        { "8 ahead from 304", 1006, 304, false, 1024, 312 },
        { "8 back from 8", 1006, 8, false, 1023, 1 },
        { "8 back from 9", 1006, 9, false, 1023, 1 },
        { "8 back from 10", 1006, 10, false, 1023, 2 },
        { "last", 1006, 313, false, 1026, 312 },
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        AnalyzerWindow* view = Open(move.main_button);
        State().RingCursor = move.start;
        State().SelectedDraw = std::int16_t(706 - 313 + move.start);
        ASSERT_TRUE(Press(view, move.command));
        EXPECT_EQ(State().RingCursor, move.expected);
        EXPECT_EQ(State().SelectedDraw, 706 - 313 + move.expected);
        Press(view, Command::ExitToMain);
    }
}

TEST_F(AppTest, JumpMenusAreOnlyInTheArchiveSelectDateViews)
{
    AnalyzerWindow* entry = Open(1006);
    EXPECT_FALSE(Choose(entry, 301));
    EXPECT_EQ(entry->Button(1025), nullptr);
    // Even sent directly, a jump means nothing in the entry's view.
    SendPrivateCommand(301);
    EXPECT_EQ(State().RingCursor, 312);
    EXPECT_EQ(State().SelectedDraw, 705);
}

TEST_F(AppTest, ANavigationThatCannotMoveStillRedrawsTheCalendar)
{
    AnalyzerWindow* view = Open(1004);
    ASSERT_EQ(State().SelectedDraw, 705);
    // Blot out the date line and a day's frame; only a new DrawCalendar brings them back, as no
    // paint is pending.
    {
        DeviceContext dc(&view->ClientSurface().Image());
        HBRUSH black = CreateSolidBrush(0x000000);
        HGDIOBJ previous_brush = dc.SelectObject(black);
        dc.Rectangle(380, 96, 520, 109);
        dc.Rectangle(220, 199, 262, 240);
        dc.SelectObject(previous_brush);
        DeleteObject(black);
    }
    ASSERT_TRUE(view->PendingPaintRegion().isEmpty());
    view->Button(Command::OneDrawAhead)->click();
    EXPECT_EQ(State().SelectedDraw, 705);
    const Surface& surface = view->ClientSurface();
    int black = 0;
    int yellow = 0;
    for (int y = 96; y < 109; ++y) {
        for (int x = 380; x < 520; ++x) {
            black += surface.Pixel(x, y) == 0x000000;
            yellow += surface.Pixel(x, y) == 0x00FFFF;
        }
    }
    EXPECT_EQ(black, 0) << "the date line was drawn again";
    EXPECT_GT(yellow, 0);
    EXPECT_EQ(surface.Pixel(225, 199), 0xC0C0C0u) << "a cell's frame was erased again";
}
