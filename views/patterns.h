// PatternsWindow: the last 312 draws as a grid of numbers by draws.
#pragma once

#include "ui/analyzer_window.h"

#include <cstdint>
#include <string>

// ClickY when no press waits to be taken.
constexpr std::int16_t NoClick = -1;

// A press with 33 < y < 358 lies on the grid and chooses a number.
constexpr bool OnPatternGrid(std::int16_t y)
{
    return y > 33 && y < 358;
}

// The number whose row band holds client row y: 34..42 is 1, 349..357 is 36.
constexpr std::int16_t PatternNumberAt(std::int16_t y)
{
    return std::int16_t((y - 34) / 9 + 1);
}

// The three-character number text: " 7 " for 7, "23 " for 23.
std::string PatternNumberText(std::int16_t number);

// Takes a pending grid press as the new TestedNumber, then draws the number text and every line
// of the grid over what is there, on a device context of its own.
void DrawPatternGrid(AnalyzerWindow& window);

class PatternsWindow final : public AnalyzerWindow {
public:
    PatternsWindow(AnalyzerWindow* parent, const QString& caption);

    // A typed number chooses as a press in the middle of its row does.
    std::optional<QPoint> NumberPoint(std::int16_t number) const override;

protected:
    void Paint(DeviceContext& dc) override;
    std::span<const MessageEntry> ClassTable() const override;
};
