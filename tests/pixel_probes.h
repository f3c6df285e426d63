// Probes of a painted Surface that the view tests share.
#pragma once

#include "ui/palette.h"
#include "platform/device_context.h"
#include "platform/surface.h"
#include "platform/system_font.h"

#include <QFontMetrics>
#include <QRect>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

// True when some pixel of the rectangle has the colour.
inline bool AnyPixel(const Surface& surface, QRect rect, Colour colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (surface.Pixel(x, y) == colour)
                return true;
    return false;
}

// True when writing `text` at (x, y) in `colour` on light grey would change no pixel, i.e. the
// view shows exactly that text there.
inline bool ShowsText(const Surface& surface, int x, int y, Colour colour, std::string_view text)
{
    QImage copy = surface.Image().copy();
    DeviceContext dc(&copy);
    dc.SetBkColor(Palette::LightGrey);
    dc.SetTextColor(colour);
    dc.TextOut(std::int16_t(x), std::int16_t(y), text);
    return copy == surface.Image();
}

// Every pixel of the cell that `text` takes at (x, y) matches a lone TextOut of it on a blank
// surface, so neither a wrong text nor the tail of an older, longer one passes.
inline void ExpectTextAt(const Surface& shown, int x, int y, const std::string& text, Colour colour)
{
    Surface expected;
    DeviceContext dc(&expected.Image());
    dc.SetBkColor(Palette::LightGrey);
    dc.SetTextColor(colour);
    dc.TextOut(std::int16_t(x), std::int16_t(y), text);
    const QFontMetrics metrics(SystemFont(), &expected.Image());
    const QRect cell(x, y, metrics.horizontalAdvance(QString::fromLatin1(text)), metrics.height());
    int differing = 0;
    for (int py = cell.top(); py <= cell.bottom(); ++py) {
        for (int px = cell.left(); px <= cell.right(); ++px)
            differing += shown.Pixel(px, py) != expected.Pixel(px, py);
    }
    EXPECT_EQ(differing, 0) << "pixels that differ from \"" << text << "\" at " << x << ", " << y;
}
