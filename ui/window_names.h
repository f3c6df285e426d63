// The name of each window in file names, one home for the screenshot tour's pictures and the file
// name that Save Picture proposes.
#pragma once

#include <cstdint>
#include <string>

// "main", "frequency-analyzer", ... by AnalysisMode; empty for a mode of no window.
std::string WindowFileName(std::int16_t mode);

// Whether the window of `mode` shows one selected draw: the select-date windows and the windows
// they open.
bool ShowsSelectedDraw(std::int16_t mode);

// NAME.png, or NAME-YYYY-MM-DD.png with the date of archive index `selected_draw` in a window
// that shows a selected draw.
std::string PictureFileName(std::int16_t mode, std::int16_t selected_draw);
