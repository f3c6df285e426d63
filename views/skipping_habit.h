// SkippingHabitWindow: the lengths of the gaps between a number's appearances.
#pragma once

#include "ui/analyzer_window.h"

#include <array>
#include <cstdint>

class DrawHistory;

// Index g (0..98) counts the gaps of exactly g draws; the last index the gaps of 99 or more.
constexpr int GapCells = 100;
using GapCounts = std::array<std::int16_t, GapCells>;

// The draws whose appearances are counted for a DrawSpan: 312, 182, 91, 28 or 14 for 1..5,
// every stored draw for 6.
std::int16_t CountingWindow(const DrawHistory& history, std::int16_t draw_span);

// Walks every stored draw, oldest first, and counts the gaps of `number` that close within the
// last `window` draws, each gap in full wherever it began, plus the current gap since the
// number's latest appearance (if it missed the latest draw), whatever its length.
GapCounts CountGaps(const DrawHistory& history, std::int16_t number, std::int16_t window);

// Redraws the number, the counts and the heading over the fixed grid, on a device context of
// its own.
void DrawSkippingTable(AnalyzerWindow& window);

class SkippingHabitWindow final : public AnalyzerWindow {
public:
    SkippingHabitWindow(AnalyzerWindow* parent, const QString& caption);

protected:
    void Paint(DeviceContext& dc) override;
};
