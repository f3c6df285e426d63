// The seam between the import subcommand and the reader that checks an import file
// (history/draw_import.h): a pure function of the stored draws and the file's text. The program
// passes ImportDraws; tests stand a reader of their own in its place.
#pragma once

#include "history/draw_import.h"

#include <functional>
#include <span>
#include <string_view>
#include <variant>

using ImportOutcome = std::variant<ImportResult, ImportFaults>;

using ImportReader = std::function<ImportOutcome(std::span<const Draw> stored,
    std::string_view text, DateFormat format, Corrections corrections)>;
