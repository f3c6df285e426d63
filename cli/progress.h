// A progress line on the terminal for work that takes more than a second.
#pragma once

#include "cli/command_io.h"

#include <chrono>
#include <functional>
#include <string>

// Work shorter than this shows no progress line.
inline constexpr std::chrono::milliseconds ProgressDelay { 1000 };

// Runs `work` on a thread of its own. While it runs past ProgressDelay and the messages go to a
// terminal, a line "LABEL... Ns" on it counts the seconds, and is wiped when the work ends; off a
// terminal nothing is written.
void RunWithProgress(
    const CommandIo& io, const std::string& label, const std::function<void()>& work);
