// The seam between the import subcommand and the reader that checks an import file: what the
// reader is given and what it gives back. The reader is a pure function of the current draws and
// the file's text; the subcommand around it takes the lock, loads, reports and saves.
#pragma once

#include "history/draw_history.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// How the dates of an import file are written: 2024-05-01, 01/05/2024 or 05/01/2024.
enum class ImportDateFormat { Iso, Dmy, Mdy };

struct ImportOptions {
    ImportDateFormat date_format = ImportDateFormat::Iso;
    // Whether a row may change one of the latest 312 stored draws, as the entry window may.
    bool correct = false;
};

// One bad line of an import file: its number (from 1) and why it is refused, one sentence.
struct ImportLineFault {
    int line = 0;
    std::string reason;
};

// What a file whose every row passed its checks makes of the history.
struct ImportedDraws {
    std::vector<Draw> archive; // the whole new history, oldest first
    int added = 0;
    int changed = 0;
    int unchanged = 0;
};

// Either the new history, or every bad line (at least one), in the order of the file.
using ImportOutcome = std::variant<ImportedDraws, std::vector<ImportLineFault>>;

// Checks every row of `text` against `current` (the stored draws, oldest first).
using ImportReader = std::function<ImportOutcome(
    std::span<const Draw> current, std::string_view text, const ImportOptions& options)>;
