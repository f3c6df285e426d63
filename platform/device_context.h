// The device context: the old platform's drawing calls on a QImage, rasterised here to its rules.
#pragma once

#include "platform/colour.h"

#include <QImage>
#include <QRegion>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// Coordinate rules, the same for every call below:
// - client pixels, origin (0, 0) at the top-left, x to the right, y downwards;
// - coordinates and widths are 16-bit signed, as the old platform passed them;
// - a line from (x1, y1) to (x2, y2) paints its start point but not its end point;
// - a pen wider than one pixel is centred on the line and on a rectangle's edges;
// - a rectangle covers left..right-1 and top..bottom-1: right and bottom are excluded;
// - anything outside the target image or the clip region is dropped, whatever the coordinates.

enum PenStyle : std::int16_t { PS_SOLID = 0, PS_DOT = 2 };
enum BackgroundMode : std::int16_t { TRANSPARENT = 1, OPAQUE = 2 };
enum RasterOperation : std::uint32_t { SRCCOPY = 0x00CC0020 };
enum StockObject : std::int16_t { WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, BLACK_PEN = 7 };

// Drawing objects live apart from any device context, as on the old platform: created by the
// Create calls, selected into a context, and deleted by DeleteObject once deselected.
class GdiObject {
public:
    virtual ~GdiObject() = default;
};

class Pen final : public GdiObject {
public:
    Pen(PenStyle style, std::int16_t width, Colour colour)
        : style(style)
        , width(width)
        , colour(colour)
    {
    }
    const PenStyle style;
    const std::int16_t width;
    const Colour colour;
};

class Brush final : public GdiObject {
public:
    explicit Brush(Colour colour)
        : colour(colour)
    {
    }
    const Colour colour;
};

class Bitmap final : public GdiObject {
public:
    explicit Bitmap(QImage image)
        : image(std::move(image))
    {
    }
    QImage image;
};

using HGDIOBJ = GdiObject*;
using HPEN = Pen*;
using HBRUSH = Brush*;
using HBITMAP = Bitmap*;
class DeviceContext;
class Surface;

struct BITMAP {
    std::int16_t bmWidth = 0;
    std::int16_t bmHeight = 0;
};

HPEN CreatePen(PenStyle style, std::int16_t width, Colour colour);
HBRUSH CreateSolidBrush(Colour colour);
// Loads a picture from the program's resources by name (letter case ignored); null if none.
HBITMAP LoadBitmap(const QString& name);
HGDIOBJ GetStockObject(StockObject object);
// A bitmap of `width` by `height` pixels, black, for drawing into through a memory context;
// null when a side is not positive.
HBITMAP CreateCompatibleBitmap(
    const DeviceContext& context, std::int16_t width, std::int16_t height);
// How many objects made by the Create and Load calls are not yet deleted: lets tests see that
// drawing code deletes everything it creates.
std::size_t LiveGdiObjectCount();
// Deletes a created object. Stock objects are never deleted; returns false for them and for null.
bool DeleteObject(HGDIOBJ object);
// Fills `out` with the size of a bitmap; returns false for anything that is not a bitmap.
bool GetObject(HGDIOBJ object, BITMAP* out);

class DeviceContext {
public:
    // Draws into `target`, which must outlive the context; the clip region starts as the
    // whole image. A target in another format than QImage::Format_RGB32 is converted to it.
    explicit DeviceContext(QImage* target);
    // Draws into a surface, which must outlive the context: its logical image and, on a
    // high-density screen, its device image, where every logical pixel is a ratio x ratio block
    // and text is rasterised at the ratio's size. The clip region is in logical pixels for both.
    explicit DeviceContext(Surface& surface);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // A memory context with no target until a bitmap is selected into it (and never a device
    // image: bitmaps are logical pictures).
    std::unique_ptr<DeviceContext> CreateCompatibleDC() const;

    // Limits drawing to `region` (in the target's pixels), intersected with the image.
    void SetClipRegion(const QRegion& region);
    QRegion ClipRegion() const;

    Colour SetTextColor(Colour colour);
    Colour SetBkColor(Colour colour);
    BackgroundMode SetBkMode(BackgroundMode mode);

    // Draws the first `count` characters of `text` (never more than the text holds, nor more
    // than 255) with the system font, the cell's top-left corner at (x, y). In opaque mode
    // the whole cell, advance by font height, is filled with the background colour first.
    void TextOut(std::int16_t x, std::int16_t y, std::string_view text, int count);
    void TextOut(std::int16_t x, std::int16_t y, std::string_view text)
    {
        TextOut(x, y, text, int(text.size()));
    }

    // Selects a pen, brush or bitmap and returns the object of the same kind selected before.
    // Only stock objects and live objects from the Create and Load calls are accepted, and a
    // bitmap only by a memory context; anything else returns null and changes nothing. A
    // selected object is not deleted by DeleteObject until it is selected out again.
    // A memory context starts with a placeholder bitmap: the first bitmap selection returns it,
    // and selecting it back leaves the context without a target.
    HGDIOBJ SelectObject(HGDIOBJ object);

    // Returns the previous current position.
    QPoint MoveTo(std::int16_t x, std::int16_t y);
    void LineTo(std::int16_t x, std::int16_t y);
    void Rectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);

    bool BitBlt(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
        const DeviceContext& source, std::int16_t source_x, std::int16_t source_y,
        RasterOperation operation);

    QImage* Target() const { return target_; }

private:
    // LineTo's solid lines along an axis apart from its fast path, and its dotted lines and lines
    // off the axes.
    void BandLine(bool horizontal, int across, int low, int high);
    void SteppedLine(QPoint from, QPoint to);
    // SelectObject for everything that is not a pen or a brush.
    HGDIOBJ SelectBitmap(HGDIOBJ object);

    struct State;
    std::unique_ptr<State> state_;
    QImage* target_;
    // The surface's device image and its ratio; null when drawing into the target alone.
    QImage* device_target_ = nullptr;
    int device_ratio_ = 1;
};

// Deletes a memory context made by CreateCompatibleDC.
inline void DeleteDC(std::unique_ptr<DeviceContext> context)
{
    context.reset();
}
