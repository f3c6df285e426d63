// Importing draws from a CSV file: reading its rows (the history file's own form, or a date and
// five numbers a line) and checking them against the stored draws, all before anything changes.
#pragma once

#include "history/draw_history.h"
#include "history/draw_schedule.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// How the dates of an import file are written: YYYY-MM-DD, DD/MM/YYYY or MM/DD/YYYY. Day and month
// may have one digit or two, the year has four; the two day-month forms may also be separated by
// '-' or '.', the same character twice.
enum class DateFormat { Iso, Dmy, Mdy };

// The format of a command-line name, "iso", "dmy" or "mdy"; nothing for another name.
std::optional<DateFormat> DateFormatNamed(std::string_view name);

// Whether an import may change stored draws that the file gives with other numbers.
enum class Corrections { Refused, Allowed };

// One line of an import file that reads as a draw: the numbers are whole numbers of 1..36, in
// the file's order, not yet checked for repeats.
struct ImportRow {
    int line = 0; // counted from 1, blank lines included
    std::optional<int> draw; // the draw column, counted from 1; none in a file without one
    CalendarDate date;
    Draw numbers {};
};

// A line of an import file that cannot be imported, and why, in one sentence without a line
// break.
struct ImportFault {
    int line = 0;
    std::string what;
    // The row changes one of the latest 312 stored draws, which it may do once corrections are
    // allowed.
    bool correctable = false;
};

// What the reader made of a file: its rows in file order, and a fault for every line that does not
// read as a row (at most one a line, in line order).
struct ImportFile {
    std::vector<ImportRow> rows;
    std::vector<ImportFault> faults;
};

// Reads an import file's text. A file whose first line that is not blank is the history file's
// header "draw,date,n1,n2,n3,n4,n5" has a draw column, a date and five numbers a line; any other
// file has a date and five numbers a line, under a header line of names when its first line holds
// no number (no field a whole number, and no digit in the first). The dates of either form are in
// `format`. What a spreadsheet writes is read as the history file reads it: "\n" or "\r\n", a
// byte order mark, blank lines, blanks around fields and double quotes. A line longer than
// MaxHistoryLineLength is a fault; reading stops with a fault at the line that goes past
// MaxHistoryFileSize bytes. A file without a single row is a fault on line 1, or on its header.
ImportFile ReadImportFile(std::string_view text, DateFormat format);

// The draws after an import, oldest first, and what the import did: `added` new draws after the
// stored ones, `changed` stored draws given other numbers, and `unchanged` stored draws the file
// gives with the numbers they hold. A draw given on several lines is counted once.
struct ImportResult {
    std::vector<Draw> draws;
    int added = 0;
    int changed = 0;
    int unchanged = 0;
};

// Every fault found, in line order and at most one a line; never empty.
using ImportFaults = std::vector<ImportFault>;

// Checks every row against `stored` (the draws oldest first; draw t is stored[t - 1]) and gives
// the draws after the import, or a fault for every row that breaks a rule:
// - each row names a draw: its draw column (1..MaxArchiveCount), or else the draw whose date it
//   is (a date that is no draw's date is a fault); the date is the schedule's date of that draw;
// - the five numbers differ from each other;
// - a row for a stored draw holds the same five numbers, in any order; with corrections allowed
//   it may give other numbers to one of the latest RingSize stored draws;
// - new draws come in the file in the order count + 1, count + 2, ... with no gap, and there are
//   at most MaxArchiveCount draws in all;
// - a draw given on several lines has the same numbers on each.
// The stored order of a draw's numbers is kept where the file agrees with it; a new or changed
// draw takes the file's order. Pure: nothing outside changes, whatever the answer.
std::variant<ImportResult, ImportFaults> CheckImport(
    std::span<const Draw> stored, std::span<const ImportRow> rows, Corrections corrections);

// Reads an import file and checks its rows: the result, or the faults of the reading and of the
// checks together, in line order.
std::variant<ImportResult, ImportFaults> ImportDraws(std::span<const Draw> stored,
    std::string_view text, DateFormat format, Corrections corrections);
