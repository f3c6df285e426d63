// Command ids, the private commands, what the views grey, and the steps every window's commands
// share: refreshing a chart, sending a private command, leaving a view.
#pragma once

#include "ui/analyzer_window.h"

#include <array>
#include <cstdint>
#include <span>

namespace Command {
constexpr std::int16_t About = 12;
constexpr std::int16_t FirstMainButton = 1000; // 1000..1009 open the views
constexpr std::int16_t ExitProgram = 1010;
constexpr std::int16_t ExitToMain = 1013;
constexpr std::int16_t NumberDown = 1015;
constexpr std::int16_t NumberUp = 1016;
constexpr std::int16_t ExitToSelectDate = 1017;
constexpr std::int16_t GenerateRandom = 1019;
constexpr std::int16_t OpenSecondLevel = 1020;
constexpr std::int16_t OneDrawBack = 1021;
constexpr std::int16_t OneDrawAhead = 1022;
constexpr std::int16_t EightDrawsBack = 1023;
constexpr std::int16_t EightDrawsAhead = 1024;
constexpr std::int16_t FirstEnteredDraw = 1025;
constexpr std::int16_t LastEnteredDraw = 1026;
constexpr std::int16_t FirstSpanButton = 717; // 717..721: 312 .. 14 draws
constexpr std::int16_t FirstGoBack = 301;     // 301..304: 100, 200, 500, 1000 draws
constexpr std::int16_t FirstGoForward = 401;  // 401..404
constexpr std::int16_t FirstDrawsToTest = 101; // 101..106
constexpr std::int16_t FirstNumberToTest = 601; // 601..636
constexpr std::int16_t SaveEntry = 1000;      // the entry window's meaning of 1000

// Help items of the main menu (109..118) and of the select-date family.
constexpr std::int16_t FirstMainHelp = 109;
constexpr std::int16_t LastMainHelp = 118;
constexpr std::int16_t FrequencyChartDateHelp = 1131;
constexpr std::int16_t FrequencyChartHelp = 1132;
constexpr std::int16_t EntryDateHelp = 1151;
constexpr std::int16_t DrawEntryHelp = 1152;
constexpr std::int16_t TrendGraphDateHelp = 1161;
constexpr std::int16_t TrendGraphHelp = 1162;
} // namespace Command

// The main window's About and Help items, grey while a view covers the main window.
inline constexpr std::array<std::int16_t, 11> MainMenuItemsGreyedByViews
    = { Command::About, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118 };

// Commands the program sends itself; each handler draws into the view at once.
enum PrivateCommand : std::int16_t {
    CmCalendar = 11115,
    CmPatternGrid = 11116,
    CmSkippingTable = 11117,
    CmEntryCheck = 11118,
};

// The Go Back and Go Forward items, in the order they are enabled again: 301, 401, 302, ...
inline constexpr std::array<std::int16_t, 8> JumpItems = { Command::FirstGoBack,
    Command::FirstGoForward, Command::FirstGoBack + 1, Command::FirstGoForward + 1,
    Command::FirstGoBack + 2, Command::FirstGoForward + 2, Command::FirstGoBack + 3,
    Command::FirstGoForward + 3 };

// A second-level view by its mode: the select-date view that opens it and to which its Exit
// returns, and what of that view's menu is grey while it is open (its Help item, and the Go Back
// and Go Forward items when it has them).
struct SecondLevelMode {
    std::int16_t select_date_mode;
    std::int16_t mode;
    std::int16_t help_item;
    bool greys_jump_items;
};

inline constexpr SecondLevelMode SecondLevelModes[] = {
    { ModeFrequencyChartDate, ModeFrequencyChart, Command::FrequencyChartDateHelp, true },
    { ModeEntryDate, ModeDrawEntry, Command::EntryDateHelp, false },
    { ModeTrendGraphDate, ModeTrendGraph, Command::TrendGraphDateHelp, true },
};

// The entry for the select-date view of `select_date_mode`, or null.
const SecondLevelMode* SecondLevelModeFrom(std::int16_t select_date_mode);
// The entry for the second-level view of `mode`, or null.
const SecondLevelMode* SecondLevelModeOf(std::int16_t mode);

inline bool SecondLevelViewOpen(const SharedState& state)
{
    return state.AnalysisMode >= FirstSecondLevelMode;
}

// Marks the chart area of a window for repainting, without erasing.
void RefreshChart(AnalyzerWindow& window);
// Sends a command to the main window as a menu command; the routing delivers it to the window
// with the focus, and its handler has run when this returns.
void SendPrivateCommand(std::int16_t id);

void EnableMenuItems(Menu* menu, std::span<const std::int16_t> ids, MenuItemFlags flags);

// The steps of the two Exit handlers after their guards; a view that the window manager closes
// leaves through them too, so the mode and the menus stay right.
void LeaveToMainWindow(AnalyzerWindow& view);
void LeaveToSelectDate(AnalyzerWindow& view);
