// TrendGraphWindow: a running trend line of the tested number from the picked draw.
#pragma once

#include "stats/trend_line.h"
#include "ui/analyzer_window.h"

#include <cstdint>
#include <string>
#include <string_view>

struct DrawDate;

// "600  Draws" beyond 600 draws, "1 Draw" for one, else the span and "  Draws".
std::string SpanText(std::int16_t span);

// The end draw's date: the day name, two blanks, the month name, the day in two characters,
// ", " and the year ("Thursday  January 16, 1997" for draw 599).
std::string EndDateText(const DrawDate& date, std::string_view month_name);

class TrendGraphWindow final : public AnalyzerWindow {
public:
    TrendGraphWindow(AnalyzerWindow* parent, const QString& caption);

protected:
    void Paint(DeviceContext& dc) override;
};
