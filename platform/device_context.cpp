// The device context: drawing objects, lines, rectangles, text and bit-block copies on a QImage.
// Lines and rectangles are rasterised here pixel by pixel; only glyphs go through QPainter.
#include "platform/device_context.h"

#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/system_font.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

// Texts are cut at this many characters, as the old platform's display texts were.
constexpr int MaxTextLength = 255;

// A dotted pen paints DotLength pixels, leaves DotLength pixels as gap, and so on; the pattern
// restarts at the first pixel of every LineTo.
constexpr int DotLength = 3;

constexpr Colour WhiteColour = 0xFFFFFF;
constexpr Colour BlackColour = 0x000000;

// What a new memory context holds before a bitmap is selected into it: selecting it back
// detaches the caller's bitmap, and drawing into it does nothing.
Bitmap StockDefaultBitmap { QImage() };

using gdi_detail::ObjectKind;
using gdi_detail::ObjectPool;
using gdi_detail::Pool;
using gdi_detail::StockBlackPen;
using gdi_detail::StockLightGreyBrush;
using gdi_detail::StockWhiteBrush;

// Every bitmap made by a Load or Create call and not yet deleted, with the number of contexts
// that hold it selected.
std::unordered_map<const GdiObject*, int>& Bitmaps()
{
    static std::unordered_map<const GdiObject*, int> bitmaps;
    return bitmaps;
}

// What a pointer is, if it is a stock object or a live created one; calls with anything else are
// refused rather than followed. `selections` points at its count of selecting contexts (null for
// stock objects).
// What a pointer that is not a live pooled pen or brush is: a stock object, a live bitmap, or
// nothing the calls accept.
ObjectKind UnpooledKindOf(const GdiObject* object, int** selections)
{
    if (selections)
        *selections = nullptr;
    if (!object)
        return ObjectKind::None;
    if (object == &StockBlackPen)
        return ObjectKind::Pen;
    if (object == &StockWhiteBrush || object == &StockLightGreyBrush)
        return ObjectKind::Brush;
    if (object == &StockDefaultBitmap)
        return ObjectKind::Bitmap;
    if (const auto found = Bitmaps().find(object); found != Bitmaps().end()) {
        if (selections)
            *selections = &found->second;
        return ObjectKind::Bitmap;
    }
    return ObjectKind::None;
}

ObjectKind KindOf(const GdiObject* object, int** selections = nullptr)
{
    if (auto* block = Pool.Find(object)) {
        if (selections)
            *selections = &block->selections;
        return block->kind;
    }
    return UnpooledKindOf(object, selections);
}

bool IsLive(const GdiObject* object)
{
    return KindOf(object) != ObjectKind::None;
}

HBITMAP RegisterBitmap(Bitmap* bitmap)
{
    Bitmaps().emplace(bitmap, 0);
    return bitmap;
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

namespace gdi_detail {

constinit ObjectPool Pool;

Pen StockBlackPen(PS_SOLID, 1, BlackColour);
Brush StockWhiteBrush(WhiteColour);
Brush StockLightGreyBrush(ClassBackground);

void ObjectPool::AddChunk()
{
    auto blocks = std::make_unique<Block[]>(ChunkBlocks);
    for (std::size_t k = ChunkBlocks; k-- > 0;) {
        blocks[k].next_free = free_;
        free_ = &blocks[k];
    }
    const auto first = reinterpret_cast<std::uintptr_t>(blocks.get());
    chunks_.push_back({ std::move(blocks), first });
}

bool DeleteUnpooledObject(HGDIOBJ object)
{
    if (!object)
        return false;
    const auto found = Bitmaps().find(object);
    if (found == Bitmaps().end() || found->second > 0)
        return false;
    Bitmaps().erase(found);
    delete static_cast<Bitmap*>(object);
    return true;
}

} // namespace gdi_detail

HBITMAP LoadBitmap(const QString& name)
{
    const QImage image
        = LoadPngPicture(QStringLiteral(":/resources/") + name.toLower() + QStringLiteral(".png"));
    if (image.isNull())
        return nullptr;
    return RegisterBitmap(new Bitmap(image.convertToFormat(QImage::Format_RGB32)));
}

HBITMAP CreateCompatibleBitmap(const DeviceContext&, std::int16_t width, std::int16_t height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQRgb(BlackColour));
    return RegisterBitmap(new Bitmap(std::move(image)));
}

std::size_t LiveGdiObjectCount()
{
    return Pool.Live() + Bitmaps().size();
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

// The pixels of a context's images, taken at its first write and kept for the primitives after
// it: QImage::bits() detaches a shared image (and marks it changed) on every call, which is
// much of the cost of a short line. While a context draws, its images are neither copied nor
// replaced (nothing else runs during a paint or between GetDC and ReleaseDC), so the pixels stay
// the images' own. A bitmap selected into a memory context takes them again.
struct ImagePixels {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    const QImage* image = nullptr;
    void Take(QImage& from)
    {
        if (!bits || image != &from)
            TakeFirst(from);
    }
    [[gnu::noinline]] void TakeFirst(QImage& from)
    {
        bits = from.bits();
        stride = from.bytesPerLine();
        image = &from;
    }
};

struct PixelAccess {
    ImagePixels image;
    ImagePixels device;
};

struct DeviceContext::State {
    bool memory = false;
    PixelAccess pixels;
    HBITMAP bitmap = &StockDefaultBitmap;
    // The selection counts of the selected objects (null for stock objects), so that selecting
    // another object out of them needs no look-up.
    int* bitmap_selections = nullptr;
    Colour text_colour = BlackColour;
    Colour background_colour = WhiteColour;
    BackgroundMode background_mode = OPAQUE;
    QRegion clip;
    // The rectangles of the clip region, kept apart so the drawing loops do not ask the region.
    std::vector<QRect> clip_rects;
    void SetClip(const QRegion& region)
    {
        clip = region;
        clip_rects.assign(region.begin(), region.end());
    }
};

namespace {

// How many rows ahead a long one-pixel column asks for the cache lines it will write.
constexpr int ColumnPrefetchRows = 8;

// Rows at least this wide are filled by FillPixels; narrower ones by an inline loop, which costs
// less than the call.
constexpr int WideRow = 16;

// Fills `count` pixels from `row`. Large boxes make up much of a paint, so on processors with
// 256-bit vector stores the loop is compiled a second time for them, chosen once when the
// program is loaded.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void FillPixels(QRgb* row, std::ptrdiff_t count, QRgb rgb)
{
    std::fill_n(row, count, rgb);
}

void FillRowPixels(QRgb* row, int count, QRgb rgb)
{
    if (count >= WideRow) {
        FillPixels(row, count, rgb);
        return;
    }
    for (int k = 0; k < count; ++k)
        row[k] = rgb;
}

// Writes pixels of one 32-bit image and, when there is one, the same pixels as ratio x ratio
// blocks of a device image exactly ratio times as large. Every write goes through a rectangle
// already clipped to the image, so nothing here checks bounds. The images' pixels are taken at
// the first write, so a primitive that the clip cuts away entirely does not touch the images.
class PixelWriter {
public:
    PixelWriter(QImage& image, QImage* device, int ratio, PixelAccess& access)
        : image_(&image)
        , device_(device)
        , access_(&access)
        , ratio_(ratio)
    {
    }
    void Put(int x, int y, QRgb rgb)
    {
        Acquire();
        reinterpret_cast<QRgb*>(bits_ + std::ptrdiff_t(y) * stride_)[x] = rgb;
        if (device_bits_)
            FillDeviceBlocks(x, x, y, rgb);
    }
    // Row y of the logical image and the pixels from one row to the next, for callers that stay
    // inside the image; they must not be used with a device image.
    QRgb* Row(int y)
    {
        Acquire();
        return reinterpret_cast<QRgb*>(bits_ + std::ptrdiff_t(y) * stride_);
    }
    std::ptrdiff_t RowPixels() const { return stride_ / 4; }
    void FillRow(int left, int right, int y, QRgb rgb)
    {
        Acquire();
        QRgb* row = reinterpret_cast<QRgb*>(bits_ + std::ptrdiff_t(y) * stride_);
        FillRowPixels(row + left, right - left + 1, rgb);
        if (device_bits_)
            FillDeviceBlocks(left, right, y, rgb);
    }

    // Fills columns left..right of rows top..bottom.
    void FillRect(int left, int top, int right, int bottom, QRgb rgb)
    {
        Acquire();
        const int count = right - left + 1;
        uchar* line = bits_ + std::ptrdiff_t(top) * stride_ + std::ptrdiff_t(left) * 4;
        if (count == 1) {
            // A column, as vertical one-pixel lines and the rows of wide horizontal ones give.
            for (int y = top; y <= bottom; ++y, line += stride_)
                *reinterpret_cast<QRgb*>(line) = rgb;
        } else {
            for (int y = top; y <= bottom; ++y, line += stride_)
                FillRowPixels(reinterpret_cast<QRgb*>(line), count, rgb);
        }
        if (device_bits_)
            FillDeviceRect(left, top, right, bottom, rgb);
    }
    // Paints a dotted run along row y (step 1) or column x (step stride): pixel k of the run is
    // ink or gap by its step number first + k.
    void PutPattern(int x, int y, int count, bool along_row, int direction, std::int64_t first,
        QRgb ink, QRgb gap, bool paint_gaps, int dot_length)
    {
        Acquire();
        const std::ptrdiff_t step = (along_row ? 1 : stride_ / 4) * direction;
        QRgb* pixel = reinterpret_cast<QRgb*>(bits_ + std::ptrdiff_t(y) * stride_) + x;
        int phase = int(first % dot_length);
        bool on = (first / dot_length) % 2 == 0;
        if (!device_bits_) {
            // Dot by dot rather than pixel by pixel: each dot and each gap is one run.
            for (int k = 0; k < count;) {
                const int run = std::min(dot_length - phase, count - k);
                if (on || paint_gaps) {
                    const QRgb rgb = on ? ink : gap;
                    for (int j = 0; j < run; ++j)
                        pixel[j * step] = rgb;
                }
                pixel += run * step;
                k += run;
                phase = 0;
                on = !on;
            }
            return;
        }
        for (int k = 0; k < count; ++k, pixel += step) {
            if (on)
                *pixel = ink;
            else if (paint_gaps)
                *pixel = gap;
            if (device_bits_ && (on || paint_gaps)) {
                const int px = along_row ? x + k * direction : x;
                const int py = along_row ? y : y + k * direction;
                FillDeviceBlocks(px, px, py, on ? ink : gap);
            }
            if (++phase == dot_length) {
                phase = 0;
                on = !on;
            }
        }
    }
    // Copies source[0 .. right-left] to left..right of row y.
    void CopyRow(int left, int right, int y, const QRgb* source)
    {
        Acquire();
        QRgb* row = reinterpret_cast<QRgb*>(bits_ + std::ptrdiff_t(y) * stride_);
        std::copy(source, source + (right - left + 1), row + left);
        if (device_bits_) {
            for (int x = left; x <= right; ++x)
                FillDeviceBlocks(x, x, y, source[x - left]);
        }
    }

private:
    void Acquire()
    {
        if (bits_)
            return;
        access_->image.Take(*image_);
        bits_ = access_->image.bits;
        stride_ = access_->image.stride;
        if (device_) {
            access_->device.Take(*device_);
            device_bits_ = access_->device.bits;
            device_stride_ = access_->device.stride;
        }
    }

    // The blocks of logical pixels left..right of rows top..bottom; apart from FillRect, whose
    // loops stay small without it.
    [[gnu::noinline]] void FillDeviceRect(int left, int top, int right, int bottom, QRgb rgb)
    {
        for (int y = top; y <= bottom; ++y)
            FillDeviceBlocks(left, right, y, rgb);
    }

    // The blocks of logical pixels left..right of row y.
    void FillDeviceBlocks(int left, int right, int y, QRgb rgb)
    {
        for (int sub_row = 0; sub_row < ratio_; ++sub_row) {
            QRgb* row = reinterpret_cast<QRgb*>(
                device_bits_ + (std::ptrdiff_t(y) * ratio_ + sub_row) * device_stride_);
            FillRowPixels(row + left * ratio_, (right - left + 1) * ratio_, rgb);
        }
    }

    QImage* image_;
    QImage* device_;
    PixelAccess* access_;
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    uchar* device_bits_ = nullptr;
    qsizetype device_stride_ = 0;
    int ratio_;
};

// Fills the pixels left..right of rows top..bottom that lie in the clip rectangles. The
// intersection is worked out here on the edges rather than by QRect's operator, which is a call
// into the library for every rectangle of every primitive.
void FillClipped(PixelWriter& writer, const std::vector<QRect>& clip, int left, int top, int right,
    int bottom, Colour colour)
{
    if (left > right || top > bottom)
        return;
    const QRgb rgb = ToQRgb(colour);
    for (const QRect& clip_rect : clip) {
        const int l = std::max(left, clip_rect.left());
        const int r = std::min(right, clip_rect.right());
        const int t = std::max(top, clip_rect.top());
        const int b = std::min(bottom, clip_rect.bottom());
        if (l <= r && t <= b)
            writer.FillRect(l, t, r, b, rgb);
    }
}

void FillClipped(
    PixelWriter& writer, const std::vector<QRect>& clip, const QRect& rect, Colour colour)
{
    FillClipped(writer, clip, rect.left(), rect.top(), rect.right(), rect.bottom(), colour);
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

    bool XMajor() const { return x_major_; }

    // Calls run(step, major, across_low, across_high) for every step of the line inside `rect`,
    // in step order: the pixels across the line at that step. The step range is cut to the
    // rectangle first, so a line far outside costs nothing.
    template <typename Run> void Rasterise(const QRect& rect, Run&& run) const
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
        } else if (k_low > 0 || k_high < minor_delta_) {
            // Only when the rectangle cuts across the line: the offsets of all steps lie in
            // 0..m, and the divisions below are much of the cost of a short line.
            // MinorOffset(i) >= k  <=>  2 i m + M >= 2 M k, and <= k  <=>  2 i m + M < 2 M (k + 1).
            const std::int64_t two_m = 2 * std::int64_t(minor_delta_);
            const std::int64_t major = major_delta_;
            first = std::max(first, CeilDiv(2 * major * k_low - major, two_m));
            last = std::min(last, FloorDiv(2 * major * (k_high + 1) - major - 1, two_m));
        }

        if (first > last)
            return;
        // MinorOffset(i) = (2 i m + M) div 2M, stepped without a division: the remainder grows by
        // 2m per step, and since m <= M the offset grows by at most one.
        const std::int64_t two_major = 2 * std::int64_t(major_delta_);
        const std::int64_t two_minor = 2 * std::int64_t(minor_delta_);
        const std::int64_t numerator = first * two_minor + major_delta_;
        int offset = first == 0 ? 0 : int(numerator / two_major);
        std::int64_t remainder = numerator - offset * two_major;
        for (std::int64_t step = first; step <= last; ++step) {
            const int i = int(step);
            const int major = major_start_ + major_step_ * i;
            const int minor = minor_start_ + minor_step_ * offset;
            const int run_low = std::max(minor + band_.low, minor_low);
            const int run_high = std::min(minor + band_.high, minor_high);
            if (run_low <= run_high)
                run(i, major, run_low, run_high);
            remainder += two_minor;
            if (remainder >= two_major) {
                remainder -= two_major;
                ++offset;
            }
        }
    }

private:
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
        state_->SetClip(QRegion(target_->rect()));
}

DeviceContext::~DeviceContext()
{
    for (int* selections : { pen_selections_, brush_selections_, state_->bitmap_selections }) {
        if (selections)
            --*selections;
    }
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
    state_->SetClip(target_ ? region.intersected(target_->rect()) : QRegion());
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

HGDIOBJ DeviceContext::SelectBitmap(HGDIOBJ object)
{
    int* selections = nullptr;
    if (UnpooledKindOf(object, &selections) != ObjectKind::Bitmap)
        return nullptr;
    auto* bitmap = static_cast<Bitmap*>(object);
    // Only a memory context holds a bitmap.
    if (!state_->memory)
        return nullptr;
    HGDIOBJ previous = gdi_detail::ExchangeSelection(
        state_->bitmap, bitmap, state_->bitmap_selections, selections);
    state_->pixels = PixelAccess();
    if (bitmap == &StockDefaultBitmap || bitmap->image.isNull()) {
        target_ = nullptr;
        state_->SetClip(QRegion());
    } else {
        target_ = &bitmap->image;
        if (target_->format() != QImage::Format_RGB32)
            *target_ = target_->convertToFormat(QImage::Format_RGB32);
        state_->SetClip(QRegion(target_->rect()));
    }
    return previous;
}

void DeviceContext::LineTo(std::int16_t x, std::int16_t y)
{
    const QPoint from = UnpackPosition(position_);
    const QPoint to(x, y);
    position_ = PackPosition(x, y);
    if (!target_ || state_->clip_rects.empty())
        return;

    // A solid line along an axis is a rectangle: the steps from the start point up to the end
    // point, the pen's band across them. A dotted pen wider than one pixel draws solid, as on the
    // old platform; this program only uses dots at width 1.
    const Pen& pen = *pen_;
    const bool dotted = pen.style == PS_DOT && pen.width <= 1;
    if (dotted || (from.x() == to.x()) == (from.y() == to.y())) {
        SteppedLine(from, to);
        return;
    }
    const bool horizontal = from.y() == to.y();
    const int start = horizontal ? from.x() : from.y();
    const int end = horizontal ? to.x() : to.y();
    const int low = start < end ? start : end + 1;
    const int high = start < end ? end - 1 : start;
    const int across = horizontal ? from.y() : from.x();
    if (pen.width > 1 || device_target_ || state_->clip_rects.size() != 1) {
        BandLine(horizontal, across, low, high);
        return;
    }

    // The most common line of all (rulers, grids, bars): one pixel wide through a single clip
    // rectangle into the logical image alone, written straight into the pixels.
    const QRect& clip = state_->clip_rects.front();
    const int across_low = horizontal ? clip.top() : clip.left();
    const int across_high = horizontal ? clip.bottom() : clip.right();
    if (across < across_low || across > across_high)
        return;
    const int first = std::max(low, horizontal ? clip.left() : clip.top());
    const int last = std::min(high, horizontal ? clip.right() : clip.bottom());
    if (first > last)
        return;
    ImagePixels& pixels = state_->pixels.image;
    pixels.Take(*target_);
    const QRgb rgb = ToQRgb(pen.colour);
    if (horizontal) {
        auto* row = reinterpret_cast<QRgb*>(pixels.bits + std::ptrdiff_t(across) * pixels.stride);
        FillRowPixels(row + first, last - first + 1, rgb);
        return;
    }
    uchar* line = pixels.bits + std::ptrdiff_t(first) * pixels.stride + std::ptrdiff_t(across) * 4;
    // Every pixel of a column is in a cache line of its own, which a tall column would otherwise
    // wait for one after another; the lines a few rows ahead are asked for early.
    const int prefetched = std::max(first, last - ColumnPrefetchRows);
    for (int y = first; y < prefetched; ++y, line += pixels.stride) {
        __builtin_prefetch(line + ColumnPrefetchRows * pixels.stride, 1);
        *reinterpret_cast<QRgb*>(line) = rgb;
    }
    for (int y = prefetched; y <= last; ++y, line += pixels.stride)
        *reinterpret_cast<QRgb*>(line) = rgb;
}

// A solid line along an axis in general: steps low..high of row or column `across`, the pen's
// band across them, through every clip rectangle into both images.
void DeviceContext::BandLine(bool horizontal, int across, int low, int high)
{
    const Pen& pen = *pen_;
    const PenBand band = BandOf(pen.width);
    PixelWriter writer(*target_, device_target_, device_ratio_, state_->pixels);
    if (horizontal)
        FillClipped(writer, state_->clip_rects, low, across + band.low, high, across + band.high,
            pen.colour);
    else
        FillClipped(writer, state_->clip_rects, across + band.low, low, across + band.high, high,
            pen.colour);
}

// The lines that are not solid rectangles: dotted ones and those off the axes.
void DeviceContext::SteppedLine(QPoint from, QPoint to)
{
    const Pen& pen = *pen_;
    const bool dotted = pen.style == PS_DOT && pen.width <= 1;
    if (!dotted && !device_target_ && state_->clip_rects.size() == 1
        && UnclippedSolidLine(from, to))
        return;
    const bool paint_gaps = state_->background_mode == OPAQUE;
    const QRgb ink = ToQRgb(pen.colour);
    const QRgb gap = ToQRgb(state_->background_colour);
    PixelWriter writer(*target_, device_target_, device_ratio_, state_->pixels);
    // A dotted line along an axis is one pixel wide: its steps are walked along the row or the
    // column directly.
    if (dotted && (from.x() == to.x()) != (from.y() == to.y())) {
        const bool horizontal = from.y() == to.y();
        const int start = horizontal ? from.x() : from.y();
        const int end = horizontal ? to.x() : to.y();
        const int direction = end > start ? 1 : -1;
        const int across = horizontal ? from.y() : from.x();
        const int steps = std::abs(end - start);
        for (const QRect& clip_rect : state_->clip_rects) {
            const int across_low = horizontal ? clip_rect.top() : clip_rect.left();
            const int across_high = horizontal ? clip_rect.bottom() : clip_rect.right();
            if (across < across_low || across > across_high)
                continue;
            const int along_low = horizontal ? clip_rect.left() : clip_rect.top();
            const int along_high = horizontal ? clip_rect.right() : clip_rect.bottom();
            // Steps i with start + direction * i inside along_low..along_high.
            int first = direction > 0 ? along_low - start : start - along_high;
            int last = direction > 0 ? along_high - start : start - along_low;
            first = std::max(first, 0);
            last = std::min(last, steps - 1);
            if (first > last)
                continue;
            const int along = start + direction * first;
            writer.PutPattern(horizontal ? along : across, horizontal ? across : along,
                last - first + 1, horizontal, direction, first, ink, gap, paint_gaps, DotLength);
        }
        return;
    }
    const LineRaster line(from, to, pen.width);
    const bool x_major = line.XMajor();
    if (!dotted) {
        // Neighbouring steps whose runs across the line are the same make one rectangle: a
        // shallow wide line is a few long bands rather than a column per step.
        for (const QRect& clip_rect : state_->clip_rects) {
            bool pending = false;
            int first_major = 0;
            int last_major = 0;
            int run_low = 0;
            int run_high = 0;
            const auto flush = [&] {
                if (!pending)
                    return;
                const int major_low = std::min(first_major, last_major);
                const int major_high = std::max(first_major, last_major);
                if (x_major)
                    writer.FillRect(major_low, run_low, major_high, run_high, ink);
                else
                    writer.FillRect(run_low, major_low, run_high, major_high, ink);
            };
            line.Rasterise(clip_rect, [&](int, int major, int low, int high) {
                if (pending && low == run_low && high == run_high
                    && std::abs(major - last_major) == 1) {
                    last_major = major;
                    return;
                }
                flush();
                pending = true;
                first_major = last_major = major;
                run_low = low;
                run_high = high;
            });
            flush();
        }
        return;
    }
    // A dotted line off the axes goes step by step, each step ink or gap by its place in the
    // pattern.
    for (const QRect& clip_rect : state_->clip_rects) {
        line.Rasterise(clip_rect, [&](int step, int major, int low, int high) {
            QRgb rgb = ink;
            if ((step / DotLength) % 2 != 0) {
                if (!paint_gaps)
                    return;
                rgb = gap;
            }
            if (x_major) {
                writer.FillRect(major, low, major, high, rgb);
            } else {
                writer.FillRow(low, high, major, rgb);
            }
        });
    }
}

// A solid line off the axes that lies wholly inside the only clip rectangle, drawn into the
// logical image alone: the steps of LineRaster's rule without any clipping, and neighbouring steps
// at the same offset filled as one rectangle. Most such lines are short (a trend line is hundreds
// of them), and the general rasteriser's setup would cost more than their pixels. False, drawing
// nothing, for a line that the rectangle does not hold.
bool DeviceContext::UnclippedSolidLine(QPoint from, QPoint to)
{
    const PenBand band = BandOf(pen_->width);
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const int major_delta = std::abs(x_major ? dx : dy);
    const int minor_delta = std::abs(x_major ? dy : dx);
    const int major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
    const int major_start = x_major ? from.x() : from.y();
    const int minor_start = x_major ? from.y() : from.x();
    if (major_delta == 0)
        return true;

    // Steps 0..M-1 lie between these majors; their offsets between 0 and m, widened by the band.
    const int major_end = major_start + major_step * (major_delta - 1);
    const int minor_end = minor_start + minor_step * minor_delta;
    const int major_low = std::min(major_start, major_end);
    const int major_high = std::max(major_start, major_end);
    const int minor_low = std::min(minor_start, minor_end) + band.low;
    const int minor_high = std::max(minor_start, minor_end) + band.high;
    const QRect& clip = state_->clip_rects.front();
    const bool inside = x_major ? major_low >= clip.left() && major_high <= clip.right()
            && minor_low >= clip.top() && minor_high <= clip.bottom()
                                : major_low >= clip.top() && major_high <= clip.bottom()
            && minor_low >= clip.left() && minor_high <= clip.right();
    if (!inside)
        return false;

    ImagePixels& pixels = state_->pixels.image;
    pixels.Take(*target_);
    const QRgb rgb = ToQRgb(pen_->colour);
    // Steps first..last at one offset: a band of rows (or columns) along the major axis.
    const auto fill = [&](int first, int last, int offset) {
        const int major_a = major_start + major_step * first;
        const int major_b = major_start + major_step * last;
        const int minor = minor_start + minor_step * offset;
        const int left = x_major ? std::min(major_a, major_b) : minor + band.low;
        const int right = x_major ? std::max(major_a, major_b) : minor + band.high;
        const int top = x_major ? minor + band.low : std::min(major_a, major_b);
        const int bottom = x_major ? minor + band.high : std::max(major_a, major_b);
        uchar* line = pixels.bits + std::ptrdiff_t(top) * pixels.stride + std::ptrdiff_t(left) * 4;
        for (int y = top; y <= bottom; ++y, line += pixels.stride)
            FillRowPixels(reinterpret_cast<QRgb*>(line), right - left + 1, rgb);
    };
    // The offset of step i is (2 i m + M) div 2M, stepped as in LineRaster.
    const std::int64_t two_major = 2 * std::int64_t(major_delta);
    const std::int64_t two_minor = 2 * std::int64_t(minor_delta);
    std::int64_t remainder = major_delta;
    int offset = 0;
    int run_first = 0;
    for (int i = 0; i < major_delta; ++i) {
        remainder += two_minor;
        if (remainder >= two_major) {
            remainder -= two_major;
            fill(run_first, i, offset);
            ++offset;
            run_first = i + 1;
        }
    }
    if (run_first < major_delta)
        fill(run_first, major_delta - 1, offset);
    return true;
}

// The figure covers left..right-1 and top..bottom-1. The outline is the pen's band centred on
// the outermost columns and rows of the figure (a one-pixel pen paints columns left and
// right-1, rows top and bottom-1); the brush fills what lies inside the outline. An empty
// figure paints nothing.
void DeviceContext::Rectangle(
    std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom)
{
    if (!target_ || state_->clip_rects.empty())
        return;
    const int l = std::min(left, right);
    const int r = std::max(left, right) - 1;
    const int t = std::min(top, bottom);
    const int b = std::max(top, bottom) - 1;
    if (r < l || b < t)
        return;

    PixelWriter writer(*target_, device_target_, device_ratio_, state_->pixels);
    const PenBand band = BandOf(pen_->width);
    const QRect inside(
        QPoint(l + band.high + 1, t + band.high + 1), QPoint(r + band.low - 1, b + band.low - 1));
    FillClipped(writer, state_->clip_rects, inside, brush_->colour);

    const Colour ink = pen_->colour;
    const int outer_left = l + band.low;
    const int outer_right = r + band.high;
    const QRect bands[] = {
        QRect(QPoint(outer_left, t + band.low), QPoint(outer_right, t + band.high)),
        QRect(QPoint(outer_left, b + band.low), QPoint(outer_right, b + band.high)),
        QRect(QPoint(outer_left, t), QPoint(l + band.high, b)),
        QRect(QPoint(r + band.low, t), QPoint(outer_right, b)),
    };
    for (const QRect& edge : bands)
        FillClipped(writer, state_->clip_rects, edge, ink);
}

namespace {

// The system font's characters, each as the painter draws it alone: its advance and its ink as
// runs of pixels relative to the top-left corner of its cell. Texts of these characters are
// drawn by placing the characters one after another, which gives the painter's pixels because
// the font has no kerning here, no antialiasing and whole-pixel advances; the characters that
// take part in a ligature or have no glyph of their own are left to the painter.
struct GlyphRun {
    std::int16_t dy;
    std::int16_t dx_low;
    std::int16_t dx_high;
};

struct Glyph {
    bool cached = false;
    int advance = 0;
    std::vector<GlyphRun> runs;
    // The box around the runs, relative to the cell like them; empty for a glyph without ink.
    int ink_left = 0;
    int ink_right = -1;
    int ink_top = 0;
    int ink_bottom = -1;
};

class GlyphCache {
public:
    static GlyphCache& Get()
    {
        static GlyphCache cache;
        return cache;
    }

    int Ascent() const { return ascent_; }
    int Height() const { return height_; }

    // Null for a character the painter has to draw itself.
    const Glyph* Find(unsigned char c)
    {
        if (c < 0x21 && c != ' ')
            return nullptr;
        if (c >= 0x7F && c < 0xA0)
            return nullptr;
        Glyph& glyph = glyphs_[c];
        if (!glyph.cached)
            Render(c, glyph);
        return &glyph;
    }

    // Whether two neighbours are drawn by the painter as the two glyphs side by side (no
    // ligature, no substitution); found once per pair by drawing it both ways.
    bool Composes(unsigned char a, unsigned char b)
    {
        std::uint8_t& known = pairs_[a * 256 + b];
        if (known == 0)
            known = CheckPair(a, b) ? 1 : 2;
        return known == 1;
    }

private:
    static constexpr int Margin = 16;

    GlyphCache()
        : glyphs_(256)
        , pairs_(256 * 256, 0)
    {
        QImage probe(8, 8, QImage::Format_RGB32);
        const QFontMetrics metrics(SystemFont(), &probe);
        ascent_ = metrics.ascent();
        height_ = metrics.height();
    }

    // Draws `text` black on white the way TextOut's painter does, the pen at (Margin, Margin).
    QImage Draw(const QString& text, int width) const
    {
        QImage image(width + 2 * Margin, height_ + 2 * Margin, QImage::Format_RGB32);
        image.fill(0xFFFFFFFF);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(SystemFont());
        painter.setPen(QColor(Qt::black));
        painter.drawText(QPoint(Margin, Margin + ascent_), text);
        return image;
    }

    void Render(unsigned char c, Glyph& glyph)
    {
        const QString text = QString(QChar(c));
        QImage probe(8, 8, QImage::Format_RGB32);
        glyph.advance = QFontMetrics(SystemFont(), &probe).horizontalAdvance(text);
        const QImage image = Draw(text, glyph.advance);
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width();) {
                if ((row[x] & 0xFFFFFF) == 0xFFFFFF) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < image.width() && (row[x] & 0xFFFFFF) != 0xFFFFFF)
                    ++x;
                glyph.runs.push_back({ std::int16_t(y - Margin), std::int16_t(start - Margin),
                    std::int16_t(x - 1 - Margin) });
            }
        }
        for (const GlyphRun& run : glyph.runs) {
            const bool first = glyph.ink_right < glyph.ink_left;
            glyph.ink_left = first ? run.dx_low : std::min<int>(glyph.ink_left, run.dx_low);
            glyph.ink_right = first ? run.dx_high : std::max<int>(glyph.ink_right, run.dx_high);
            glyph.ink_top = first ? run.dy : std::min<int>(glyph.ink_top, run.dy);
            glyph.ink_bottom = first ? run.dy : std::max<int>(glyph.ink_bottom, run.dy);
        }
        glyph.cached = true;
    }

    bool CheckPair(unsigned char a, unsigned char b)
    {
        const Glyph* first = Find(a);
        const Glyph* second = Find(b);
        if (!first || !second)
            return false;
        const int width = first->advance + second->advance;
        QString text;
        text += QChar(a);
        text += QChar(b);
        QImage probe(8, 8, QImage::Format_RGB32);
        if (QFontMetrics(SystemFont(), &probe).horizontalAdvance(text) != width)
            return false;
        const QImage drawn = Draw(text, width);
        QImage composed(drawn.size(), QImage::Format_RGB32);
        composed.fill(0xFFFFFFFF);
        int pen = Margin;
        for (const Glyph* glyph : { first, second }) {
            for (const GlyphRun& run : glyph->runs) {
                auto* row = reinterpret_cast<QRgb*>(composed.scanLine(Margin + run.dy));
                std::fill(row + pen + run.dx_low, row + pen + run.dx_high + 1, 0xFF000000);
            }
            pen += glyph->advance;
        }
        return drawn == composed;
    }

    std::vector<Glyph> glyphs_;
    std::vector<std::uint8_t> pairs_; // 0 not yet known, 1 composes, 2 does not
    int ascent_ = 0;
    int height_ = 0;
};

// Draws the text from the glyph cache if every character and every pair of neighbours allows
// it, into the logical target only; false, drawing nothing, otherwise.
bool DrawCachedText(PixelWriter& writer, const std::vector<QRect>& clip, int x, int y,
    std::string_view text, Colour background, bool opaque, Colour ink)
{
    GlyphCache& cache = GlyphCache::Get();
    const Glyph* glyphs[256];
    int width = 0;
    // The box around all the text's ink, in the target's pixels (empty while right < left).
    int ink_left = 0;
    int ink_right = -1;
    int ink_top = 0;
    int ink_bottom = -1;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        glyphs[k] = cache.Find(c);
        if (!glyphs[k])
            return false;
        if (k > 0 && !cache.Composes(static_cast<unsigned char>(text[k - 1]), c))
            return false;
        const Glyph& glyph = *glyphs[k];
        if (glyph.ink_left <= glyph.ink_right) {
            const bool first = ink_right < ink_left;
            ink_left = first ? x + width + glyph.ink_left
                             : std::min(ink_left, x + width + glyph.ink_left);
            ink_right = first ? x + width + glyph.ink_right
                              : std::max(ink_right, x + width + glyph.ink_right);
            ink_top = first ? y + glyph.ink_top : std::min(ink_top, y + glyph.ink_top);
            ink_bottom = first ? y + glyph.ink_bottom : std::max(ink_bottom, y + glyph.ink_bottom);
        }
        width += glyph.advance;
    }
    if (opaque)
        FillClipped(writer, clip, QRect(x, y, width, cache.Height()), background);
    const QRgb rgb = ToQRgb(ink);
    // Nearly always all the ink lies inside one clip rectangle (the rectangles never overlap),
    // and the runs are written without clipping each of them.
    for (const QRect& clip_rect : clip) {
        if (ink_left < clip_rect.left() || ink_right > clip_rect.right()
            || ink_top < clip_rect.top() || ink_bottom > clip_rect.bottom())
            continue;
        // The pixel at the cell's top-left corner, and the distance between rows, in pixels.
        QRgb* const origin = writer.Row(y) + x;
        const std::ptrdiff_t row_pixels = writer.RowPixels();
        int pen = 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            for (const GlyphRun& run : glyphs[k]->runs) {
                QRgb* pixel = origin + run.dy * row_pixels + pen + run.dx_low;
                for (int n = run.dx_high - run.dx_low; n >= 0; --n)
                    *pixel++ = rgb;
            }
            pen += glyphs[k]->advance;
        }
        return true;
    }
    for (const QRect& clip_rect : clip) {
        int pen = x;
        for (std::size_t k = 0; k < text.size(); ++k) {
            for (const GlyphRun& run : glyphs[k]->runs) {
                const int row = y + run.dy;
                if (row < clip_rect.top() || row > clip_rect.bottom())
                    continue;
                const int left = std::max(pen + run.dx_low, clip_rect.left());
                const int right = std::min(pen + run.dx_high, clip_rect.right());
                if (left <= right)
                    writer.FillRow(left, right, row, rgb);
            }
            pen += glyphs[k]->advance;
        }
    }
    return true;
}

} // namespace

// All text goes through here: the opaque cell first, then the glyphs as one-bit shapes. A device
// image gets the cell as blocks and the glyphs drawn again into it: its pixel ratio makes the
// painter rasterise the outlines at the ratio's size on the logical layout, so the text keeps its
// cell and position and is as sharp as the screen allows.
void DeviceContext::TextOut(std::int16_t x, std::int16_t y, std::string_view text, int count)
{
    if (!target_ || count <= 0 || state_->clip_rects.empty())
        return;
    const int length
        = int(std::min({ std::size_t(count), text.size(), std::size_t(MaxTextLength) }));
    if (length == 0)
        return;
    if (!device_target_) {
        PixelWriter writer(*target_, nullptr, 1, state_->pixels);
        if (DrawCachedText(writer, state_->clip_rects, x, y, text.substr(0, std::size_t(length)),
                state_->background_colour, state_->background_mode == OPAQUE, state_->text_colour))
            return;
    }
    const QString characters = QString::fromLatin1(text.data(), length);
    const QFont& font = SystemFont();
    const QFontMetrics metrics(font, target_);

    if (state_->background_mode == OPAQUE) {
        PixelWriter writer(*target_, device_target_, device_ratio_, state_->pixels);
        const QRect cell(x, y, metrics.horizontalAdvance(characters), metrics.height());
        FillClipped(writer, state_->clip_rects, cell, state_->background_colour);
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

// Measured the way TextOut lays the text out: from the glyph cache when it draws the text, else
// by the painter's metrics.
QSize DeviceContext::GetTextExtent(std::string_view text) const
{
    const std::string_view shown
        = text.substr(0, std::min(text.size(), std::size_t(MaxTextLength)));
    GlyphCache& cache = GlyphCache::Get();
    int width = 0;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const auto c = static_cast<unsigned char>(shown[k]);
        const Glyph* glyph = cache.Find(c);
        if (!glyph || (k > 0 && !cache.Composes(static_cast<unsigned char>(shown[k - 1]), c))) {
            const QFontMetrics metrics(SystemFont(), target_);
            return QSize(
                metrics.horizontalAdvance(QString::fromLatin1(shown.data(), int(shown.size()))),
                metrics.height());
        }
        width += glyph->advance;
    }
    return QSize(width, cache.Height());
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
    PixelWriter writer(*target_, device_target_, device_ratio_, state_->pixels);
    for (const QRect& clip_rect : state_->clip_rects) {
        const QRect part = area & clip_rect;
        for (int row = part.top(); row <= part.bottom(); ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(row - shift.y()));
            writer.CopyRow(part.left(), part.right(), row, line + (part.left() - shift.x()));
        }
    }
    return true;
}
