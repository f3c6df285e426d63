// DrawEntryWindow: the numbers of a new draw entered, or one of the latest 312 corrected.
#pragma once

#include "app/analyzer_window.h"

#include <array>
#include <cstdint>

class DrawEntryWindow final : public AnalyzerWindow {
public:
    DrawEntryWindow(AnalyzerWindow* parent, const QString& caption);

    // The entry being edited: five slots, each 0 (empty) or a number 1..36.
    std::array<std::uint8_t, 5> EntryNumbers {};
};
