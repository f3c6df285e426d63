// The four subcommands, each run on its parsed arguments; they throw UsageError or DataError.
#pragma once

#include "cli/arguments.h"
#include "cli/command_io.h"
#include "cli/import_reader.h"

// Options shared by the subcommands, by name.
inline constexpr std::string_view FormatOption = "format";
inline constexpr std::string_view SeedOption = "seed";

void RunReport(const ParsedArguments& arguments, const CommandIo& io);
void RunBacktestCommand(const ParsedArguments& arguments, const CommandIo& io);
void RunExport(const ParsedArguments& arguments, const CommandIo& io);
// What it prints: each bad line (at most MaxBadLinesShown) on io.err, or the counts on io.out.
void RunImport(const ParsedArguments& arguments, const CommandIo& io, const ImportReader& reader);

// The most bad lines of an import file listed; a line after them counts the rest.
inline constexpr int MaxBadLinesShown = 20;
