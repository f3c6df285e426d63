// The three drawing primitives, each making and deleting its own pen or brush.
#include "ui/drawing.h"

#include "ui/palette.h"

void DrawLine(DeviceContext& dc, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
    PenStyle style, std::int16_t width, Colour colour)
{
    const HPEN pen = CreatePen(style, width, colour);
    const HGDIOBJ previous_pen = dc.SelectObject(pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    dc.SelectObject(previous_pen);
    DeleteObject(pen);
}

void DrawFilledBox(DeviceContext& dc, std::int16_t left, std::int16_t top, std::int16_t right,
    std::int16_t bottom, std::int16_t width, Colour colour)
{
    const HPEN pen = CreatePen(PS_SOLID, width, colour);
    const HGDIOBJ previous_pen = dc.SelectObject(pen);
    const HBRUSH brush = CreateSolidBrush(Palette::LightGrey);
    const HGDIOBJ previous_brush = dc.SelectObject(brush);
    dc.Rectangle(left, top, right, bottom);
    dc.SelectObject(previous_brush);
    DeleteObject(brush);
    dc.SelectObject(previous_pen);
    DeleteObject(pen);
}

void DrawFrame(DeviceContext& dc, std::int16_t x1, std::int16_t y1, std::int16_t x2,
    std::int16_t y2, std::int16_t width, Colour colour)
{
    const HPEN pen = CreatePen(PS_SOLID, width, colour);
    const HGDIOBJ previous_pen = dc.SelectObject(pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y1);
    dc.LineTo(x2, y2);
    dc.LineTo(x1, y2);
    dc.LineTo(x1, y1);
    dc.SelectObject(previous_pen);
    DeleteObject(pen);
}
