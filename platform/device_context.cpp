// The device context: drawing objects, lines, rectangles, text and bit-block copies on a QImage.
// Lines and rectangles are rasterised here pixel by pixel; only glyphs go through QPainter.
#include "platform/device_context.h"

#include "platform/surface.h"
#include "platform/system_font.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <unordered_map>

namespace {

// Texts are cut at this many characters, as the old platform's display texts were.
constexpr int MaxTextLength = 255;

// A dotted pen paints DotLength pixels, leaves DotLength pixels as gap, and so on; the pattern
// restarts at the first pixel of every LineTo.
constexpr int DotLength = 3;

constexpr Colour WhiteColour = 0xFFFFFF;
constexpr Colour BlackColour = 0x000000;

Pen StockBlackPen(PS_SOLID, 1, BlackColour);
Brush StockWhiteBrush(WhiteColour);
Brush StockLightGreyBrush(ClassBackground);
// What a new memory context holds before a bitmap is selected into it: selecting it back
// detaches the caller's bitmap, and drawing into it does nothing.
Bitmap StockDefaultBitmap { QImage() };

bool IsStock(const GdiObject* object)
{
    return object == &StockBlackPen || object == &StockWhiteBrush || object == &StockLightGreyBrush
        || object == &StockDefaultBitmap;
}

// Every object made by a Create or Load call that is not yet deleted, with the number of
// contexts that hold it selected. An object is deleted only when no context holds it, and
// calls with a pointer that is neither here nor stock are refused rather than followed.
std::unordered_map<const GdiObject*, int>& LiveObjects()
{
    static std::unordered_map<const GdiObject*, int> objects;
    return objects;
}

bool IsLive(const GdiObject* object)
{
    return object && (IsStock(object) || LiveObjects().contains(object));
}

template <typename T> T* Register(T* object)
{
    LiveObjects().emplace(object, 0);
    return object;
}

void AddSelection(const GdiObject* object, int delta)
{
    if (const auto found = LiveObjects().find(object); found != LiveObjects().end())
        found->second += delta;
}

// Division rounding toward minus and plus infinity; the divisor is positive.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return -FloorDiv(-a, b);
}

} // namespace

HPEN CreatePen(PenStyle style, std::int16_t width, Colour colour)
{
    return Register(new Pen(style, width, colour));
}

HBRUSH CreateSolidBrush(Colour colour)
{
    return Register(new Brush(colour));
}

HBITMAP LoadBitmap(const QString& name)
{
    const QImage image(QStringLiteral(":/resources/") + name.toLower() + QStringLiteral(".png"));
    if (image.isNull())
        return nullptr;
    return Register(new Bitmap(image.convertToFormat(QImage::Format_RGB32)));
}

HBITMAP CreateCompatibleBitmap(const DeviceContext&, std::int16_t width, std::int16_t height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQRgb(BlackColour));
    return Register(new Bitmap(std::move(image)));
}

std::size_t LiveGdiObjectCount()
{
    return LiveObjects().size();
}

HGDIOBJ GetStockObject(StockObject object)
{
    switch (object) {
    case WHITE_BRUSH:
        return &StockWhiteBrush;
    case LTGRAY_BRUSH:
        return &StockLightGreyBrush;
    case BLACK_PEN:
        return &StockBlackPen;
    }
    return nullptr;
}

bool DeleteObject(HGDIOBJ object)
{
    const auto found = LiveObjects().find(object);
    if (found == LiveObjects().end() || found->second > 0)
        return false;
    LiveObjects().erase(found);
    delete object;
    return true;
}

bool GetObject(HGDIOBJ object, BITMAP* out)
{
    if (!IsLive(object) || !out)
        return false;
    const auto* bitmap = dynamic_cast<const Bitmap*>(object);
    if (!bitmap)
        return false;
    out->bmWidth = std::int16_t(bitmap->image.width());
    out->bmHeight = std::int16_t(bitmap->image.height());
    return true;
}

struct DeviceContext::State {
    bool memory = false;
    HPEN pen = &StockBlackPen;
    HBRUSH brush = &StockWhiteBrush;
    HBITMAP bitmap = &StockDefaultBitmap;
    Colour text_colour = BlackColour;
    Colour background_colour = WhiteColour;
    BackgroundMode background_mode = OPAQUE;
    QPoint position { 0, 0 };
    QRegion clip;
};

namespace {

// Writes pixels of one 32-bit image and, when there is one, the same pixels as ratio x ratio
// blocks of a device image exactly ratio times as large. Every write goes through a rectangle
// already clipped to the image, so nothing here checks bounds.
class PixelWriter {
public:
    PixelWriter(QImage& image, QImage* device, int ratio)
        : bits_(image.bits())
        , stride_(image.bytesPerLine())
        , device_bits_(device ? device->bits() : nullptr)
        , device_stride_(device ? device->bytesPerLine() : 0)
        , ratio_(ratio)
    {
    }
    void Put(int x, int y, QRgb rgb)
    {
        reinterpret_cast<QRgb*>(bits_ + std::ptrdiff_t(y) * stride_)[x] = rgb;
        if (device_bits_)
            FillDeviceBlocks(x, x, y, rgb);
    }
    void FillRow(int left, int right, int y, QRgb rgb)
    {
        QRgb* row = reinterpret_cast<QRgb*>(bits_ + std::ptrdiff_t(y) * stride_);
        std::fill(row + left, row + right + 1, rgb);
        if (device_bits_)
            FillDeviceBlocks(left, right, y, rgb);
    }

private:
    // The blocks of logical pixels left..right of row y.
    void FillDeviceBlocks(int left, int right, int y, QRgb rgb)
    {
        for (int sub_row = 0; sub_row < ratio_; ++sub_row) {
            QRgb* row = reinterpret_cast<QRgb*>(
                device_bits_ + (std::ptrdiff_t(y) * ratio_ + sub_row) * device_stride_);
            std::fill(row + left * ratio_, row + (right + 1) * ratio_, rgb);
        }
    }

    uchar* bits_;
    qsizetype stride_;
    uchar* device_bits_;
    qsizetype device_stride_;
    int ratio_;
};

void FillClipped(PixelWriter& writer, const QRegion& clip, const QRect& rect, Colour colour)
{
    if (rect.isEmpty())
        return;
    const QRgb rgb = ToQRgb(colour);
    for (const QRect& clip_rect : clip) {
        const QRect part = rect & clip_rect;
        for (int y = part.top(); y <= part.bottom(); ++y)
            writer.FillRow(part.left(), part.right(), y, rgb);
    }
}

// The band of a wide pen around a one-pixel position: offsets -(w/2) .. (w-1)/2, so an odd
// width is centred exactly (3 gives -1..+1) and an even one leans to the top or left.
// Widths below 1 draw as 1, as the old platform's zero-width pens did.
struct PenBand {
    int low;
    int high;
};

PenBand BandOf(int width)
{
    const int w = std::max(width, 1);
    return { -(w / 2), (w - 1) / 2 };
}

// One LineTo, rasterised by an exact integer rule. The line steps one pixel at a time along its
// major axis (x when |dx| >= |dy|, so an exact diagonal counts as mostly horizontal); step i,
// 0 <= i < max(|dx|, |dy|), lies at major offset i and minor offset round(i * minor / major)
// with halves rounded away from the start point. The end point, step max(|dx|, |dy|), is not
// painted. A wide pen turns each step into a run across the major axis (a vertical run on a
// mostly horizontal line) covering the pen band, so the line ends are flat and cut at the
// start and end points like the one-pixel line.
class LineRaster {
public:
    LineRaster(QPoint from, QPoint to, int pen_width)
    {
        const int dx = to.x() - from.x();
        const int dy = to.y() - from.y();
        x_major_ = std::abs(dx) >= std::abs(dy);
        major_start_ = x_major_ ? from.x() : from.y();
        minor_start_ = x_major_ ? from.y() : from.x();
        major_delta_ = std::abs(x_major_ ? dx : dy);
        minor_delta_ = std::abs(x_major_ ? dy : dx);
        major_step_ = (x_major_ ? dx : dy) < 0 ? -1 : 1;
        minor_step_ = (x_major_ ? dy : dx) < 0 ? -1 : 1;
        band_ = BandOf(pen_width);
    }

    // Calls paint(step, x, y) for every pixel of the line inside `rect`, in step order. The
    // step range is cut to the rectangle first, so a line far outside costs nothing.
    template <typename Paint> void Rasterise(const QRect& rect, Paint&& paint) const
    {
        if (major_delta_ == 0 || rect.isEmpty())
            return;
        const int major_low = x_major_ ? rect.left() : rect.top();
        const int major_high = x_major_ ? rect.right() : rect.bottom();
        const int minor_low = x_major_ ? rect.top() : rect.left();
        const int minor_high = x_major_ ? rect.bottom() : rect.right();

        // Steps whose major coordinate lies in the rectangle.
        std::int64_t first = 0;
        std::int64_t last = major_delta_ - 1;
        if (major_step_ > 0) {
            first = std::max<std::int64_t>(first, major_low - major_start_);
            last = std::min<std::int64_t>(last, major_high - major_start_);
        } else {
            first = std::max<std::int64_t>(first, major_start_ - major_high);
            last = std::min<std::int64_t>(last, major_start_ - major_low);
        }

        // Steps whose run across the line reaches the rectangle: the minor offset k must lie in
        // [k_low, k_high].
        std::int64_t k_low;
        std::int64_t k_high;
        if (minor_step_ > 0) {
            k_low = std::int64_t(minor_low) - band_.high - minor_start_;
            k_high = std::int64_t(minor_high) - band_.low - minor_start_;
        } else {
            k_low = std::int64_t(minor_start_) + band_.low - minor_high;
            k_high = std::int64_t(minor_start_) + band_.high - minor_low;
        }
        if (minor_delta_ == 0) {
            if (k_low > 0 || k_high < 0)
                return;
        } else {
            // MinorOffset(i) >= k  <=>  2 i m + M >= 2 M k, and <= k  <=>  2 i m + M < 2 M (k + 1).
            const std::int64_t two_m = 2 * std::int64_t(minor_delta_);
            const std::int64_t major = major_delta_;
            first = std::max(first, CeilDiv(2 * major * k_low - major, two_m));
            last = std::min(last, FloorDiv(2 * major * (k_high + 1) - major - 1, two_m));
        }

        for (std::int64_t step = first; step <= last; ++step) {
            const int i = int(step);
            const int major = major_start_ + major_step_ * i;
            const int minor = minor_start_ + minor_step_ * MinorOffset(i);
            const int run_low = std::max(minor + band_.low, minor_low);
            const int run_high = std::min(minor + band_.high, minor_high);
            for (int across = run_low; across <= run_high; ++across) {
                if (x_major_)
                    paint(i, major, across);
                else
                    paint(i, across, major);
            }
        }
    }

private:
    int MinorOffset(int step) const
    {
        const std::int64_t major = major_delta_;
        return int((2 * std::int64_t(step) * minor_delta_ + major) / (2 * major));
    }

    bool x_major_;
    int major_start_;
    int minor_start_;
    int major_delta_;
    int minor_delta_;
    int major_step_;
    int minor_step_;
    PenBand band_;
};

} // namespace

DeviceContext::DeviceContext(QImage* target)
    : state_(std::make_unique<State>())
    , target_(target)
{
    if (target_ && !target_->isNull() && target_->format() != QImage::Format_RGB32)
        *target_ = target_->convertToFormat(QImage::Format_RGB32);
    if (target_)
        state_->clip = QRegion(target_->rect());
}

DeviceContext::~DeviceContext()
{
    AddSelection(state_->pen, -1);
    AddSelection(state_->brush, -1);
    AddSelection(state_->bitmap, -1);
}

DeviceContext::DeviceContext(Surface& surface)
    : DeviceContext(&surface.Image())
{
    device_target_ = surface.DeviceImage();
    device_ratio_ = surface.DeviceRatio();
}

std::unique_ptr<DeviceContext> DeviceContext::CreateCompatibleDC() const
{
    auto context = std::make_unique<DeviceContext>(nullptr);
    context->state_->memory = true;
    return context;
}

void DeviceContext::SetClipRegion(const QRegion& region)
{
    state_->clip = target_ ? region.intersected(target_->rect()) : QRegion();
}

QRegion DeviceContext::ClipRegion() const
{
    return state_->clip;
}

Colour DeviceContext::SetTextColor(Colour colour)
{
    return std::exchange(state_->text_colour, colour);
}

Colour DeviceContext::SetBkColor(Colour colour)
{
    return std::exchange(state_->background_colour, colour);
}

BackgroundMode DeviceContext::SetBkMode(BackgroundMode mode)
{
    return std::exchange(state_->background_mode, mode);
}

HGDIOBJ DeviceContext::SelectObject(HGDIOBJ object)
{
    if (!IsLive(object))
        return nullptr;
    HGDIOBJ previous = nullptr;
    if (auto* pen = dynamic_cast<Pen*>(object)) {
        previous = std::exchange(state_->pen, pen);
    } else if (auto* brush = dynamic_cast<Brush*>(object)) {
        previous = std::exchange(state_->brush, brush);
    } else if (auto* bitmap = dynamic_cast<Bitmap*>(object)) {
        // Only a memory context holds a bitmap.
        if (!state_->memory)
            return nullptr;
        previous = std::exchange(state_->bitmap, bitmap);
        if (bitmap == &StockDefaultBitmap || bitmap->image.isNull()) {
            target_ = nullptr;
            state_->clip = QRegion();
        } else {
            target_ = &bitmap->image;
            if (target_->format() != QImage::Format_RGB32)
                *target_ = target_->convertToFormat(QImage::Format_RGB32);
            state_->clip = QRegion(target_->rect());
        }
    } else {
        return nullptr;
    }
    AddSelection(object, +1);
    AddSelection(previous, -1);
    return previous;
}

QPoint DeviceContext::MoveTo(std::int16_t x, std::int16_t y)
{
    return std::exchange(state_->position, QPoint(x, y));
}

void DeviceContext::LineTo(std::int16_t x, std::int16_t y)
{
    const QPoint from = state_->position;
    const QPoint to(x, y);
    state_->position = to;
    if (!target_ || state_->clip.isEmpty())
        return;

    const Pen& pen = *state_->pen;
    // A dotted pen wider than one pixel draws solid, as on the old platform; this program only
    // uses dots at width 1.
    const bool dotted = pen.style == PS_DOT && pen.width <= 1;
    const bool paint_gaps = state_->background_mode == OPAQUE;
    const QRgb ink = ToQRgb(pen.colour);
    const QRgb gap = ToQRgb(state_->background_colour);

    PixelWriter writer(*target_, device_target_, device_ratio_);
    const LineRaster line(from, to, pen.width);
    for (const QRect& clip_rect : state_->clip) {
        line.Rasterise(clip_rect, [&](int step, int px, int py) {
            if (!dotted || (step / DotLength) % 2 == 0)
                writer.Put(px, py, ink);
            else if (paint_gaps)
                writer.Put(px, py, gap);
        });
    }
}

// The figure covers left..right-1 and top..bottom-1. The outline is the pen's band centred on
// the outermost columns and rows of the figure (a one-pixel pen paints columns left and
// right-1, rows top and bottom-1); the brush fills what lies inside the outline. An empty
// figure paints nothing.
void DeviceContext::Rectangle(
    std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom)
{
    if (!target_ || state_->clip.isEmpty())
        return;
    const int l = std::min(left, right);
    const int r = std::max(left, right) - 1;
    const int t = std::min(top, bottom);
    const int b = std::max(top, bottom) - 1;
    if (r < l || b < t)
        return;

    PixelWriter writer(*target_, device_target_, device_ratio_);
    const PenBand band = BandOf(state_->pen->width);
    const QRect inside(
        QPoint(l + band.high + 1, t + band.high + 1), QPoint(r + band.low - 1, b + band.low - 1));
    FillClipped(writer, state_->clip, inside, state_->brush->colour);

    const Colour ink = state_->pen->colour;
    const int outer_left = l + band.low;
    const int outer_right = r + band.high;
    const QRect bands[] = {
        QRect(QPoint(outer_left, t + band.low), QPoint(outer_right, t + band.high)),
        QRect(QPoint(outer_left, b + band.low), QPoint(outer_right, b + band.high)),
        QRect(QPoint(outer_left, t), QPoint(l + band.high, b)),
        QRect(QPoint(r + band.low, t), QPoint(outer_right, b)),
    };
    for (const QRect& edge : bands)
        FillClipped(writer, state_->clip, edge, ink);
}

// All text goes through here: the opaque cell first, then the glyphs as one-bit shapes. A device
// image gets the cell as blocks and the glyphs drawn again into it: its pixel ratio makes the
// painter rasterise the outlines at the ratio's size on the logical layout, so the text keeps its
// cell and position and is as sharp as the screen allows.
void DeviceContext::TextOut(std::int16_t x, std::int16_t y, std::string_view text, int count)
{
    if (!target_ || count <= 0 || state_->clip.isEmpty())
        return;
    const int length
        = int(std::min({ std::size_t(count), text.size(), std::size_t(MaxTextLength) }));
    if (length == 0)
        return;
    const QString characters = QString::fromLatin1(text.data(), length);
    const QFont& font = SystemFont();
    const QFontMetrics metrics(font, target_);

    if (state_->background_mode == OPAQUE) {
        PixelWriter writer(*target_, device_target_, device_ratio_);
        const QRect cell(x, y, metrics.horizontalAdvance(characters), metrics.height());
        FillClipped(writer, state_->clip, cell, state_->background_colour);
    }

    const auto draw_glyphs = [&](QImage& image) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setClipRegion(state_->clip);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(ToQRgb(state_->text_colour)));
        painter.drawText(QPoint(x, y + metrics.ascent()), characters);
    };
    draw_glyphs(*target_);
    if (device_target_)
        draw_glyphs(*device_target_);
}

// Copies width by height pixels from the source's (source_x, source_y) to (x, y), unscaled.
// Pixels outside the source image or outside this context's clip are left as they were. The
// source is read at its logical pixels, so a device image gets the copy as blocks.
bool DeviceContext::BitBlt(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
    const DeviceContext& source, std::int16_t source_x, std::int16_t source_y,
    RasterOperation operation)
{
    if (operation != SRCCOPY || !source.target_)
        return false;
    if (!target_ || width <= 0 || height <= 0)
        return true;
    const QImage& from = *source.target_;
    const QPoint shift(x - source_x, y - source_y);
    const QRect wanted(x, y, width, height);
    const QRect available = from.rect().translated(shift);
    const QRect area = wanted & available;
    if (area.isEmpty())
        return true;
    // A copy within one image must not read pixels it has already overwritten.
    const QImage copy = source.target_ == target_ ? from.copy() : QImage();
    const QImage& pixels = copy.isNull() ? from : copy;
    PixelWriter writer(*target_, device_target_, device_ratio_);
    for (const QRect& clip_rect : state_->clip) {
        const QRect part = area & clip_rect;
        for (int row = part.top(); row <= part.bottom(); ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(row - shift.y()));
            for (int column = part.left(); column <= part.right(); ++column)
                writer.Put(column, row, line[column - shift.x()]);
        }
    }
    return true;
}
