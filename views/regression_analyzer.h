// RegressionAnalyzerWindow: least-squares trends of the tested number over five spans.
#pragma once

#include "ui/analyzer_window.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Entry r is 1 when the number is among the five of RecentDraws row r (1..312), else 0;
// entry 0 stays 0.
using DrawnFlagTable = std::array<std::int16_t, 313>;
DrawnFlagTable DrawnFlag(const DrawHistory& history, std::int16_t number);

// The least-squares line through the points (t, y_t), t = 1..n, of one span.
struct SpanRegression {
    std::int16_t length = 0; // n
    double mean_x = 0; // (n + 1) / 2
    double mean_y = 0; // the share of the span's draws that hold the number
    double sxy = 0;
    double sxx = 0;
    double syy = 0;
    double slope = 0;
    double intercept = 0;
    double start_value = 0; // the fitted value at position 0
    double end_value = 0; // the fitted value at position n
    std::optional<double> correlation; // none when either deviation is 0
};

// Fits the series y_1..y_n (the DrawnFlag entries of a span, oldest first). n is at least 2.
SpanRegression FitSpan(std::span<const std::int16_t> series);

// The four texts of a span's row, exactly as many characters as are drawn.
struct RegressionTexts {
    std::string factor; // the slope per 1000 draws, or " ---.--" for a slope of 10 or more
    std::string correlation; // r, or "--.---"
    std::string percentage; // r squared in percent in braces
    std::string frequency; // the share in percent
};
RegressionTexts MakeRegressionTexts(const SpanRegression& fit);

// The regression line of a span: it ends at the latest draw (x 630) at `regression_base` and
// starts at the span's oldest draw, as far below or above as the fitted values rise or fall
// over the span at 270 pixels per unit.
struct RegressionLine {
    std::int16_t x1;
    std::int16_t y1;
    std::int16_t x2;
    std::int16_t y2;
};
RegressionLine RegressionLineOf(
    const SpanRegression& fit, std::int16_t span_start, std::int16_t regression_base);

class RegressionAnalyzerWindow final : public AnalyzerWindow {
public:
    RegressionAnalyzerWindow(AnalyzerWindow* parent, const QString& caption);

protected:
    void Paint(DeviceContext& dc) override;
};
