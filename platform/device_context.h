// The device context: the old platform's drawing calls on a QImage, rasterised here to its rules.
#pragma once

#include "platform/colour.h"

#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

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

// The storage of pens and brushes. It stands in the header so that creating, selecting and
// deleting one, which the drawing code does around every line and box, takes a few instructions
// at the caller; nothing but the calls below and the device context uses it.
namespace gdi_detail {

enum class ObjectKind : std::uint8_t { None, Pen, Brush, Bitmap };

// Pens and brushes live in one pool of blocks that are reused after DeleteObject instead of being
// freed, so a pointer to a deleted one still points into a block and is recognised as dead by its
// kind: telling what a pointer is costs a range test and a load, with no allocation, no hashing
// and no virtual call. Bitmaps are few and are kept apart.
class ObjectPool {
public:
    struct Block {
        // First, so the object's address is the block's.
        alignas(Pen) alignas(Brush) unsigned char storage[std::max(sizeof(Pen), sizeof(Brush))];
        ObjectKind kind = ObjectKind::None; // None while the block is free
        int selections = 0;
        Block* next_free = nullptr;
    };

    template <typename T, typename... Args> T* Create(ObjectKind kind, Args&&... args)
    {
        if (!free_)
            AddChunk();
        Block* block = free_;
        free_ = block->next_free;
        block->kind = kind;
        block->selections = 0;
        ++live_;
        return new (block->storage) T(std::forward<Args>(args)...);
    }

    // The block of a live pen or brush, or null for any other pointer.
    Block* Find(const GdiObject* object) const
    {
        const auto address = reinterpret_cast<std::uintptr_t>(object);
        for (const Chunk& chunk : chunks_) {
            if (address - chunk.first >= ChunkBlocks * sizeof(Block))
                continue;
            if ((address - chunk.first) % sizeof(Block) != 0)
                return nullptr;
            Block* block = reinterpret_cast<Block*>(address);
            return block->kind != ObjectKind::None ? block : nullptr;
        }
        return nullptr;
    }

    void Destroy(Block* block)
    {
        if (block->kind == ObjectKind::Pen)
            std::launder(reinterpret_cast<Pen*>(block->storage))->~Pen();
        else
            std::launder(reinterpret_cast<Brush*>(block->storage))->~Brush();
        block->kind = ObjectKind::None;
        block->next_free = free_;
        free_ = block;
        --live_;
    }

    std::size_t Live() const { return live_; }

private:
    static constexpr std::size_t ChunkBlocks = 64;
    struct Chunk {
        std::unique_ptr<Block[]> blocks;
        std::uintptr_t first;
    };

    // Out of line, so that Create stays small on its common path.
    void AddChunk();

    std::vector<Chunk> chunks_;
    Block* free_ = nullptr;
    std::size_t live_ = 0;
};

// The one pool, constant-initialised, and the stock pen and brushes.
extern ObjectPool Pool;
extern Pen StockBlackPen;
extern Brush StockWhiteBrush;
extern Brush StockLightGreyBrush;

// DeleteObject for everything that is not a pooled pen or brush.
bool DeleteUnpooledObject(GdiObject* object);

// Puts `object` in a context's slot and returns what the slot held, moving the selection count
// from the old object to the new one (stock objects have no count).
template <typename T>
T* ExchangeSelection(T*& slot, T* object, int*& slot_selections, int* selections)
{
    if (selections)
        ++*selections;
    if (slot_selections)
        --*slot_selections;
    slot_selections = selections;
    return std::exchange(slot, object);
}

} // namespace gdi_detail

inline HPEN CreatePen(PenStyle style, std::int16_t width, Colour colour)
{
    return gdi_detail::Pool.Create<Pen>(gdi_detail::ObjectKind::Pen, style, width, colour);
}

inline HBRUSH CreateSolidBrush(Colour colour)
{
    return gdi_detail::Pool.Create<Brush>(gdi_detail::ObjectKind::Brush, colour);
}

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
inline bool DeleteObject(HGDIOBJ object)
{
    if (gdi_detail::ObjectPool::Block* block = gdi_detail::Pool.Find(object)) {
        if (block->selections > 0)
            return false;
        gdi_detail::Pool.Destroy(block);
        return true;
    }
    return gdi_detail::DeleteUnpooledObject(object);
}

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
    // The cell that TextOut fills for `text` (cut to 255 characters): its advance and the
    // font's height, in logical pixels.
    QSize GetTextExtent(std::string_view text) const;

    // Selects a pen, brush or bitmap and returns the object of the same kind selected before.
    // Only stock objects and live objects from the Create and Load calls are accepted, and a
    // bitmap only by a memory context; anything else returns null and changes nothing. A
    // selected object is not deleted by DeleteObject until it is selected out again.
    // A memory context starts with a placeholder bitmap: the first bitmap selection returns it,
    // and selecting it back leaves the context without a target.
    HGDIOBJ SelectObject(HGDIOBJ object)
    {
        // Created pens and brushes first, then the stock ones: they are what the drawing code
        // selects all the time. Bitmaps take the longer way.
        using namespace gdi_detail;
        if (ObjectPool::Block* block = Pool.Find(object)) {
            if (block->kind == ObjectKind::Pen)
                return ExchangeSelection(
                    pen_, static_cast<Pen*>(object), pen_selections_, &block->selections);
            return ExchangeSelection(
                brush_, static_cast<Brush*>(object), brush_selections_, &block->selections);
        }
        if (object == &StockBlackPen)
            return ExchangeSelection(pen_, &StockBlackPen, pen_selections_, nullptr);
        if (object == &StockWhiteBrush || object == &StockLightGreyBrush)
            return ExchangeSelection(
                brush_, static_cast<Brush*>(object), brush_selections_, nullptr);
        return SelectBitmap(object);
    }

    // Returns the previous current position.
    QPoint MoveTo(std::int16_t x, std::int16_t y)
    {
        return UnpackPosition(std::exchange(position_, PackPosition(x, y)));
    }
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
    bool UnclippedSolidLine(QPoint from, QPoint to);
    // SelectObject for everything that is not a pen or a brush.
    HGDIOBJ SelectBitmap(HGDIOBJ object);

    // The current position keeps both 16-bit coordinates in one word, so that it is always
    // written and read whole: a load of both halves right after two separate stores would have to
    // wait for the stores to reach the cache instead of taking them from the store buffer, and
    // that wait was a good part of every short line.
    static std::uint32_t PackPosition(std::int16_t x, std::int16_t y)
    {
        return std::uint32_t(std::uint16_t(x)) | std::uint32_t(std::uint16_t(y)) << 16;
    }
    static QPoint UnpackPosition(std::uint32_t position)
    {
        return QPoint(std::int16_t(position & 0xFFFF), std::int16_t(position >> 16));
    }

    // The selected pen and brush and their selection counts (null for stock objects), here so
    // that selecting them is inline.
    HPEN pen_ = &gdi_detail::StockBlackPen;
    HBRUSH brush_ = &gdi_detail::StockWhiteBrush;
    int* pen_selections_ = nullptr;
    int* brush_selections_ = nullptr;
    std::uint32_t position_ = 0;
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
