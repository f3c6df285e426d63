// The line rasteriser: the pixels of one LineTo, by one stepping rule along every route a line
// can take.
#pragma once

#include "platform/colour.h"
#include "platform/gdi_objects.h"
#include "platform/pixel_writer.h"

#include <QPoint>
#include <algorithm>

// The band of a wide pen around a one-pixel position: offsets -(w/2) .. (w-1)/2, so an odd
// width is centred exactly (3 gives -1..+1) and an even one leans to the top or left.
// Widths below 1 draw as 1, as the old platform's zero-width pens did.
struct PenBand {
    int low;
    int high;
};

inline PenBand BandOf(int width)
{
    const int w = std::max(width, 1);
    return { -(w / 2), (w - 1) / 2 };
}

// Draws the line from `from` to `to` with `pen` into `canvas`, whose clip holds at least one
// rectangle: the start point painted, the end point not. A dotted pen's gaps take `gap` when
// `paint_gaps` is set and are left alone otherwise.
void RasteriseLine(
    const Canvas& canvas, const Pen& pen, QPoint from, QPoint to, Colour gap, bool paint_gaps);
