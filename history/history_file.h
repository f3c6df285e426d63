// The history file format: every stored draw as one text line "draw,date,n1,n2,n3,n4,n5" under a
// header line, oldest first. Parsing and writing only; standard C++, so it can be fuzzed alone.
#pragma once

#include "history/draw_history.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

constexpr std::string_view HistoryFileHeader = "draw,date,n1,n2,n3,n4,n5";
// A file holds at least a full ring of draws and at most what the 16-bit counters can count.
constexpr int MinFileDraws = RingSize;
constexpr int MaxFileDraws = MaxArchiveCount;
// No valid line is longer than this ("32767,2085-02-10,36,35,34,33,32" has 31 characters); a
// longer one is refused before it is split.
constexpr std::size_t MaxHistoryLineLength = 64;
// No valid file is larger than this, so a reader may stop after this many bytes and one more:
// the parser reports a fault before it reaches a line cut short there.
constexpr std::size_t MaxHistoryFileSize
    = std::size_t(MaxFileDraws + 1) * (MaxHistoryLineLength + 2) + 3;

// The first fault found in a history file: the line it is on (the header is line 1, draw k is
// line k + 1) and what is wrong there, one sentence without a line break.
struct HistoryFileFault {
    int line = 0;
    std::string what;
};

// Why five numbers cannot be a stored draw (a number outside 1..36, or one repeated), or nothing
// when they can.
std::optional<std::string> DrawNumbersFault(const Draw& numbers);

// The archive draws of a history, oldest first.
std::vector<Draw> ArchiveOf(const DrawHistory& history);

// The date of archive index i as YYYY-MM-DD.
std::string DrawDateText(int i);

// The file text for these draws: the header and one line per draw, each line ending in "\n"; the
// draw column counts from 1, the date follows the draw schedule, the numbers in stored order.
std::string FormatHistoryFile(std::span<const Draw> archive);

// Reads a file text back into its draws, oldest first. Every line is checked: the header; the
// draw column counting 1, 2, 3...; the date the schedule gives that draw; exactly five numbers,
// each 1..36, all different; then the count, MinFileDraws..MaxFileDraws. Lines may end in "\n"
// or "\r\n" (a spreadsheet may save either), the last one may lack its line break, and a UTF-8
// byte order mark before the header is skipped. Anything else, an empty line included, is a
// fault, and the first one is returned.
std::variant<std::vector<Draw>, HistoryFileFault> ParseHistoryFile(std::string_view text);
