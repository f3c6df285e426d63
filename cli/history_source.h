// The history a subcommand reads: the same file as the windows (--data FILE, or draws.csv in the
// user's data folder) or, when there is none, the built-in history; a damaged file is refused and
// left exactly as it is.
#pragma once

#include "history/draw_history.h"
#include "history/saved_history.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The option every subcommand takes for its history file, as the windows do.
inline constexpr std::string_view DataOption = "data";

// The file that a name given on the command line (`bytes`, as the system gave it) names, for Qt.
// A UsageError when Qt cannot name exactly that file: its file names are Unicode, and a name that
// is not valid UTF-8 would come back as another name.
QString SystemFileName(std::string_view option, const std::string& bytes);

// The history file --data names (for the windows and the subcommands alike): a UsageError when it
// cannot name one (see SystemFileName and SavedHistory::NamedFileFault).
QString DataFileName(const std::string& bytes);

// The history file: `data_file` (from DataFileName) when given, else the windows' default file.
std::unique_ptr<SavedHistory> OpenHistoryFile(const std::optional<QString>& data_file);

struct LoadedHistory {
    std::vector<Draw> archive; // the program's own draws, oldest first; empty for another game
    std::optional<GameHistory> game; // the history of another game, when the file holds one
    std::string origin; // "the history file PATH" or "the built-in history"
    bool built_in = false; // the file is missing, and the built-in history stands in for it

    bool IsProgramGame() const { return !game; }
    // The history as one of any game: the other game's, or the program's own as ProgramHistory.
    GameHistory AnyGame() const;
};

// Reads the history file, or the built-in history when the file does not exist. A file that
// cannot be read or fails its checks is a DataError naming the file and the line at fault; unlike
// the windows, which keep a damaged file aside and go on, nothing is moved or written.
LoadedHistory LoadHistory(SavedHistory& file);

// The era that report and backtest analyse: `era` as --era gives it (1 for the first), or the
// latest when it is not given. A UsageError, naming how many eras the history has, for an era it
// does not have.
struct EraChoice {
    int era = 0; // from 0
    Game game;
    std::span<const GameDraw> draws;
};
EraChoice ChooseEra(const GameHistory& history, std::optional<int> era);

// The draws of the program's built-in history block; a DataError if it is missing or refused.
std::vector<Draw> BuiltInArchive();
