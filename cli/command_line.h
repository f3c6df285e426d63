// The command line of the program: the subcommands report, backtest, import and export, which
// work on the same history as the windows and need no display.
#pragma once

#include "cli/command_io.h"
#include "cli/import_reader.h"

#include <span>
#include <string>
#include <string_view>

// Whether `word`, the first argument, names a subcommand.
bool IsSubcommand(std::string_view word);

// The lines that the program's own --help adds about the subcommands.
std::string SubcommandSummary();

// Runs the subcommand `name` with the arguments after it and returns the exit code: 0, 1 for data
// it cannot use (one line on io.err), 2 for a command line it cannot carry out (the line and the
// subcommand's usage on io.err). `import_reader` checks the rows of an import file; without one,
// `import` ends with a data error once it holds the lock and has loaded the history.
int RunSubcommand(std::string_view name, std::span<const std::string> arguments,
    const CommandIo& io, const ImportReader& import_reader);
