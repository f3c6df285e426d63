// The command table that every window searches after its own class table.
#pragma once

#include "ui/analyzer_window.h"

#include <cstdint>
#include <span>

std::span<const MessageEntry> SharedCommandTable();

// The dialog that a help command opens, or null for other ids.
const char* HelpDialogName(std::int16_t id);
