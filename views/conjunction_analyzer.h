// ConjunctionAnalyzerWindow: how often each number was drawn together with the chosen one.
#pragma once

#include "ui/bar_chart.h"
#include "ui/analyzer_window.h"

class DrawHistory;

// A press inside this part of the chart picks the number of the column under it.
constexpr bool InPickArea(std::int16_t x, std::int16_t y)
{
    return x >= 52 && x <= 627 && y >= 31 && y <= 392;
}

// The number whose column holds client x: the bar of n stands at 16n + 44 and its column covers
// 16n + 36..16n + 51, so 52..67 picks 1 and 612..627 picks 36.
constexpr std::int16_t PickedNumber(std::int16_t pick_x)
{
    return std::int16_t((pick_x - 52) / BarPitch + 1);
}

class ConjunctionAnalyzerWindow final : public AnalyzerWindow {
public:
    ConjunctionAnalyzerWindow(AnalyzerWindow* parent, const QString& caption);

    // The x of the last click that picked a number; NoPick when none is pending. A pick stays
    // pending after its paint, so every later paint maps it to the same number again.
    static constexpr std::int16_t NoPick = 1000;
    std::int16_t PickX = NoPick;

    // A typed number picks as a press on its bar does.
    std::optional<QPoint> NumberPoint(std::int16_t number) const override;

protected:
    void Paint(DeviceContext& dc) override;
    std::span<const MessageEntry> ClassTable() const override;
};
