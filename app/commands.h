// Command ids, the private commands, and the command table that every window shares.
#pragma once

#include "app/analyzer_window.h"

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

// Marks the chart area of a window for repainting, without erasing.
void RefreshChart(AnalyzerWindow& window);
// Sends a command to the main window as a menu command; the routing delivers it to the window
// with the focus, and its handler has run when this returns.
void SendPrivateCommand(std::int16_t id);

// The table every window searches after its own class table.
std::span<const MessageEntry> SharedCommandTable();

// The steps of the two Exit handlers after their guards; a view that the window manager closes
// leaves through them too, so the mode and the menus stay right.
void LeaveToMainWindow(AnalyzerWindow& view);
void LeaveToSelectDate(AnalyzerWindow& view);

// The dialog that a help command opens, or null for other ids.
const char* HelpDialogName(std::int16_t id);
