// Pixel tests of the device context: lines, wide and dotted pens, rectangles, clipping, text,
// drawing objects and bit-block copies.
#include "platform/device_context.h"
#include "platform/surface.h"
#include "platform/system_font.h"
#include "test_support.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr Colour Background = 0xC0C0C0;
constexpr Colour Ink = 0x0000FF;
constexpr Colour Other = 0x7F007F;
constexpr Colour White = 0xFFFFFF;
constexpr Colour Black = 0x000000;

// The image of a Surface whose pixels are `ink` where `painted` holds and the background
// elsewhere.
QImage Expected(const std::function<bool(int, int)>& painted, Colour ink, Colour background)
{
    Surface expected;
    expected.Fill(background);
    for (int y = 0; y < Surface::Height; ++y)
        for (int x = 0; x < Surface::Width; ++x)
            if (painted(x, y))
                expected.Image().setPixel(x, y, ToQRgb(ink));
    return expected.Image();
}

void DrawWithPen(
    DeviceContext& dc, QPoint from, QPoint to, PenStyle style, int width, Colour colour)
{
    const HPEN pen = CreatePen(style, std::int16_t(width), colour);
    const HGDIOBJ previous = dc.SelectObject(pen);
    dc.MoveTo(std::int16_t(from.x()), std::int16_t(from.y()));
    dc.LineTo(std::int16_t(to.x()), std::int16_t(to.y()));
    dc.SelectObject(previous);
    DeleteObject(pen);
}

class DeviceContextTest : public ::testing::Test {
protected:
    Surface surface_;
    DeviceContext dc_ { &surface_.Image() };
};

// Lines whose pixels are worked out by hand: a line paints its start point, never its end
// point, and a pen of width w covers offsets -(w/2) .. (w-1)/2 across the line's main
// direction (a vertical run on a mostly horizontal line, a horizontal run otherwise).
struct LineCase {
    const char* name;
    QPoint from;
    QPoint to;
    int width;
    bool (*painted)(int x, int y);
};

const LineCase LineCases[] = {
    { "horizontal, end excluded", { 10, 10 }, { 20, 10 }, 1,
        [](int x, int y) { return y == 10 && x >= 10 && x <= 19; } },
    { "right to left, end excluded", { 20, 10 }, { 10, 10 }, 1,
        [](int x, int y) { return y == 10 && x >= 11 && x <= 20; } },
    { "vertical, end excluded", { 30, 5 }, { 30, 15 }, 1,
        [](int x, int y) { return x == 30 && y >= 5 && y <= 14; } },
    { "diagonal down right", { 10, 10 }, { 15, 15 }, 1,
        [](int x, int y) { return x == y && x >= 10 && x <= 14; } },
    { "shallow slope rounds halves away from the start", { 0, 0 }, { 4, 2 }, 1,
        [](int x, int y) {
            return (x == 0 && y == 0) || (x == 1 && y == 1) || (x == 2 && y == 1)
                || (x == 3 && y == 2);
        } },
    { "steep slope", { 50, 50 }, { 52, 54 }, 1,
        [](int x, int y) {
            return (x == 50 && y == 50) || (x == 51 && y == 51) || (x == 51 && y == 52)
                || (x == 52 && y == 53);
        } },
    { "zero length paints nothing", { 40, 40 }, { 40, 40 }, 3, [](int, int) { return false; } },
    { "zero width draws as one pixel", { 10, 10 }, { 20, 10 }, 0,
        [](int x, int y) { return y == 10 && x >= 10 && x <= 19; } },
    { "width 2 horizontal leans up", { 10, 10 }, { 20, 10 }, 2,
        [](int x, int y) { return y >= 9 && y <= 10 && x >= 10 && x <= 19; } },
    { "width 3 horizontal", { 10, 10 }, { 20, 10 }, 3,
        [](int x, int y) { return y >= 9 && y <= 11 && x >= 10 && x <= 19; } },
    { "width 5 horizontal", { 20, 10 }, { 10, 10 }, 5,
        [](int x, int y) { return y >= 8 && y <= 12 && x >= 11 && x <= 20; } },
    { "width 3 vertical", { 30, 5 }, { 30, 15 }, 3,
        [](int x, int y) { return x >= 29 && x <= 31 && y >= 5 && y <= 14; } },
    { "width 4 vertical leans left", { 30, 15 }, { 30, 5 }, 4,
        [](int x, int y) { return x >= 28 && x <= 31 && y >= 6 && y <= 15; } },
    { "width 5 vertical", { 30, 5 }, { 30, 15 }, 5,
        [](int x, int y) { return x >= 28 && x <= 32 && y >= 5 && y <= 14; } },
    { "width 3 diagonal: vertical runs", { 10, 10 }, { 15, 15 }, 3,
        [](int x, int y) { return x >= 10 && x <= 14 && y - x >= -1 && y - x <= 1; } },
    { "width 5 diagonal up left", { 15, 15 }, { 10, 10 }, 5,
        [](int x, int y) { return x >= 11 && x <= 15 && y - x >= -2 && y - x <= 2; } },
    { "width 3 at the top edge keeps the inner rows", { 100, 0 }, { 110, 0 }, 3,
        [](int x, int y) { return y <= 1 && x >= 100 && x <= 109; } },
};

TEST_F(DeviceContextTest, LinesPaintTheirPixelsOnly)
{
    for (const LineCase& line : LineCases) {
        SCOPED_TRACE(line.name);
        surface_.Fill(Background);
        DrawWithPen(dc_, line.from, line.to, PS_SOLID, line.width, Ink);
        EXPECT_EQ(FirstDifference(surface_.Image(), Expected(line.painted, Ink, Background)), "");
        EXPECT_EQ(dc_.MoveTo(0, 0), line.to) << "the current position moves to the end point";
    }
}

TEST_F(DeviceContextTest, ConsecutiveLinesJoinAtTheirCorners)
{
    // Each LineTo starts where the previous one stopped, so a polyline paints each corner once.
    dc_.MoveTo(10, 10);
    dc_.LineTo(20, 10);
    dc_.LineTo(20, 20);
    EXPECT_EQ(surface_.Pixel(19, 10), Black);
    EXPECT_EQ(surface_.Pixel(20, 10), Black);
    EXPECT_EQ(surface_.Pixel(20, 19), Black);
    EXPECT_EQ(surface_.Pixel(20, 20), Background);
}

// The same line as the device context draws it, stepping every pixel of the whole line and
// keeping those inside the image and `clip`; the device context instead cuts the line to the
// clip before stepping, and the two must agree on every pixel.
QImage ReferenceLine(QPoint from, QPoint to, int width, Colour ink, const QRegion& clip = QRegion())
{
    Surface reference;
    const QRegion allowed = clip.isEmpty() ? QRegion(reference.Image().rect()) : clip;
    const std::int64_t dx = to.x() - from.x();
    const std::int64_t dy = to.y() - from.y();
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = std::llabs(x_major ? dx : dy);
    const std::int64_t minor = std::llabs(x_major ? dy : dx);
    const int major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
    const int minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
    const int w = std::max(width, 1);
    for (std::int64_t i = 0; i < major; ++i) {
        const auto offset
            = std::int64_t(std::floor(double(i) * double(minor) / double(major) + 0.5));
        const std::int64_t along = (x_major ? from.x() : from.y()) + major_step * i;
        const std::int64_t centre = (x_major ? from.y() : from.x()) + minor_step * offset;
        for (std::int64_t across = centre - w / 2; across <= centre + (w - 1) / 2; ++across) {
            const std::int64_t x = x_major ? along : across;
            const std::int64_t y = x_major ? across : along;
            if (x >= 0 && y >= 0 && x < Surface::Width && y < Surface::Height
                && allowed.contains(QPoint(int(x), int(y))))
                reference.Image().setPixel(int(x), int(y), ToQRgb(ink));
        }
    }
    return reference.Image();
}

struct FarLineCase {
    const char* name;
    QPoint from;
    QPoint to;
    int width;
};

constexpr FarLineCase FarLineCases[] = {
    { "corner to corner of the coordinate range", { -32768, -32768 }, { 32767, 32767 }, 1 },
    { "across the range, missing the image", { -32768, 30000 }, { 32767, -32768 }, 1 },
    { "across the range, missing the image, wide", { -32768, 30000 }, { 32767, -32768 }, 5 },
    { "rising gently through the bottom edge", { -32768, 17000 }, { 32767, -16000 }, 3 },
    { "falling gently leftwards", { 32767, -16000 }, { -32768, 17000 }, 2 },
    { "rising steeply leftwards", { 900, 32767 }, { -200, -32768 }, 1 },
    { "falling steeply leftwards", { 500, -32768 }, { 100, 32767 }, 5 },
    { "shallow through the image", { -32768, -200 }, { 32767, 600 }, 3 },
    { "steep through the image", { 100, -32768 }, { 500, 32767 }, 4 },
    { "horizontal beyond both sides", { -32768, 220 }, { 32767, 220 }, 3 },
    { "vertical beyond both ends", { 319, 32767 }, { 319, -32768 }, 5 },
    { "leaving through the bottom right", { 600, 400 }, { 32767, 32000 }, 1 },
    { "just above the image, wide enough to reach row 0", { -50, -1 }, { 700, -1 }, 3 },
    { "just left of the image, too narrow to reach column 0", { -2, -50 }, { -2, 500 }, 3 },
    { "wholly outside", { -5000, -5000 }, { -10, -10 }, 5 },
    { "pen far wider than the image", { -10, 220 }, { 700, 221 }, 32767 },
};

TEST_F(DeviceContextTest, ShortLinesInsideTheImageFollowTheRule)
{
    // Lines wholly inside the clip, as a trend line's hundreds of short pieces are, in every
    // direction and pen width, against the reference rule one by one.
    std::mt19937 random(7);
    for (int k = 0; k < 300; ++k) {
        const QPoint from(10 + int(random() % 600), 10 + int(random() % 400));
        const QPoint to(from.x() + int(random() % 41) - 20, from.y() + int(random() % 41) - 20);
        const int width = 1 + int(random() % 6);
        SCOPED_TRACE(testing::Message() << "(" << from.x() << ", " << from.y() << ") to (" << to.x()
                                        << ", " << to.y() << "), width " << width);
        surface_.Fill(Background);
        DrawWithPen(dc_, from, to, PS_SOLID, std::int16_t(width), Ink);
        ASSERT_EQ(FirstDifference(surface_.Image(), ReferenceLine(from, to, width, Ink)), "");
    }
}

TEST_F(DeviceContextTest, LinesAreClippedExactlyAtAndFarBeyondTheEdges)
{
    for (const FarLineCase& line : FarLineCases) {
        SCOPED_TRACE(line.name);
        surface_.Fill(Background);
        DrawWithPen(dc_, line.from, line.to, PS_SOLID, line.width, Ink);
        EXPECT_EQ(
            FirstDifference(surface_.Image(), ReferenceLine(line.from, line.to, line.width, Ink)),
            "");
    }
}

TEST_F(DeviceContextTest, LinesStayInsideTheClipRegion)
{
    const QRegion clip = QRegion(100, 100, 50, 40) + QRegion(300, 90, 7, 200);
    dc_.SetClipRegion(clip);
    for (const FarLineCase& line : FarLineCases) {
        SCOPED_TRACE(line.name);
        surface_.Fill(Background);
        DrawWithPen(dc_, line.from, line.to, PS_SOLID, line.width, Ink);
        EXPECT_EQ(FirstDifference(
                      surface_.Image(), ReferenceLine(line.from, line.to, line.width, Ink, clip)),
            "");
    }
}

// A dotted pen: 3 pixels on, 3 off, starting afresh at every LineTo.
TEST_F(DeviceContextTest, DottedLineGapsTakeTheBackgroundColourWhenOpaque)
{
    surface_.Fill(Other);
    dc_.SetBkColor(White);
    DrawWithPen(dc_, { 10, 20 }, { 30, 20 }, PS_DOT, 1, Ink);
    const auto painted = [](int x, int y) { return y == 20 && x >= 10 && x <= 29; };
    for (int x = 8; x <= 32; ++x) {
        SCOPED_TRACE(x);
        const Colour expected = !painted(x, 20) ? Other : ((x - 10) / 3) % 2 == 0 ? Ink : White;
        EXPECT_EQ(surface_.Pixel(x, 20), expected);
    }
    // Vertical too, and the rows beside the line are untouched.
    DrawWithPen(dc_, { 50, 10 }, { 50, 17 }, PS_DOT, 1, Ink);
    const Colour column[] = { Ink, Ink, Ink, White, White, White, Ink, Other };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(surface_.Pixel(50, 10 + i), column[i]) << "row " << 10 + i;
    EXPECT_EQ(surface_.Pixel(49, 13), Other);
    EXPECT_EQ(surface_.Pixel(51, 13), Other);
}

TEST_F(DeviceContextTest, DottedLineGapsAreLeftAloneWhenTransparent)
{
    surface_.Fill(Other);
    dc_.SetBkColor(White);
    EXPECT_EQ(dc_.SetBkMode(TRANSPARENT), OPAQUE);
    DrawWithPen(dc_, { 10, 20 }, { 22, 20 }, PS_DOT, 1, Ink);
    const Colour row[]
        = { Ink, Ink, Ink, Other, Other, Other, Ink, Ink, Ink, Other, Other, Other, Other };
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(surface_.Pixel(10 + i, 20), row[i]) << "x " << 10 + i;
}

TEST_F(DeviceContextTest, DotPatternRestartsAtEveryLineTo)
{
    dc_.SetBkColor(White);
    const HPEN pen = CreatePen(PS_DOT, 1, Ink);
    const HGDIOBJ previous = dc_.SelectObject(pen);
    dc_.MoveTo(10, 20);
    dc_.LineTo(14, 20);
    dc_.LineTo(21, 20);
    dc_.SelectObject(previous);
    DeleteObject(pen);
    const Colour row[]
        = { Ink, Ink, Ink, White, Ink, Ink, Ink, White, White, White, Ink, Background };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(surface_.Pixel(10 + i, 20), row[i]) << "x " << 10 + i;
}

// Rectangles: the outline band is the pen centred on the outermost columns and rows of the
// figure, the inside of the band takes the brush, nothing outside `outer` changes.
// Dotted lines along an axis, cut by a clip that leaves out a column band and a row band, so that
// some runs start inside a dot or a gap. A plain surface gets the dots a run at a time and a
// surface with a device image pixel by pixel: both must give the pixels of the pattern counted
// from the start point, step i being ink when (i / 3) is even.
struct DottedCase {
    const char* name;
    QPoint from;
    QPoint to;
    BackgroundMode mode;
};

constexpr DottedCase DottedCases[] = {
    { "rightwards, ending in a dot", { 10, 20 }, { 27, 20 }, OPAQUE },
    { "leftwards, ending in a gap", { 40, 30 }, { 10, 30 }, OPAQUE },
    { "downwards", { 50, 5 }, { 50, 60 }, OPAQUE },
    { "upwards, transparent", { 60, 60 }, { 60, 3 }, TRANSPARENT },
    { "rightwards across the cut column", { 95, 120 }, { 200, 120 }, OPAQUE },
    { "leftwards across the cut column", { 210, 125 }, { 90, 125 }, OPAQUE },
    { "downwards across the cut row, transparent", { 300, 80 }, { 300, 250 }, TRANSPARENT },
    { "upwards across the cut row", { 301, 250 }, { 301, 80 }, OPAQUE },
    { "beyond both sides of the image", { -7, 439 }, { 700, 439 }, OPAQUE },
    { "above the image", { 5, -1 }, { 40, -1 }, OPAQUE },
};

TEST(DeviceContextDottedLine, RunsMatchThePatternWithAndWithoutADeviceImage)
{
    const QRegion clip = QRegion(0, 0, Surface::Width, Surface::Height)
                             .subtracted(QRegion(101, 0, 4, Surface::Height))
                             .subtracted(QRegion(0, 100, Surface::Width, 2));
    for (const DottedCase& line : DottedCases) {
        SCOPED_TRACE(line.name);
        const bool horizontal = line.from.y() == line.to.y();
        const int start = horizontal ? line.from.x() : line.from.y();
        const int end = horizontal ? line.to.x() : line.to.y();
        const int direction = end > start ? 1 : -1;
        Surface expected;
        expected.Fill(Other);
        for (int i = 0; i < std::abs(end - start); ++i) {
            const int along = start + direction * i;
            const QPoint at
                = horizontal ? QPoint(along, line.from.y()) : QPoint(line.from.x(), along);
            if (!expected.Image().rect().contains(at) || !clip.contains(at))
                continue;
            if ((i / 3) % 2 == 0)
                expected.Image().setPixel(at, ToQRgb(Ink));
            else if (line.mode == OPAQUE)
                expected.Image().setPixel(at, ToQRgb(White));
        }
        for (int ratio : { 1, 2 }) {
            SCOPED_TRACE("device ratio " + std::to_string(ratio));
            Surface surface(ratio);
            surface.Fill(Other);
            DeviceContext dc(surface);
            dc.SetClipRegion(clip);
            dc.SetBkColor(White);
            dc.SetBkMode(line.mode);
            DrawWithPen(dc, line.from, line.to, PS_DOT, 1, Ink);
            EXPECT_EQ(FirstDifference(surface.Image(), expected.Image()), "");
        }
    }
}

// Every drawing path writes the device image as ratio x ratio blocks of the logical pixels: the
// axis lines (narrow, wide, dotted), lines off the axes with wide pens, and rectangles whose
// rows are narrower and wider than the rows filled by the vector loop.
TEST(DeviceContextDeviceImage, EveryLineAndRectangleIsDrawnAsBlocks)
{
    Surface surface(2);
    surface.Fill(Background);
    DeviceContext dc(surface);
    dc.SetBkColor(White);
    DrawWithPen(dc, { 10, 10 }, { 300, 10 }, PS_SOLID, 1, Ink);
    DrawWithPen(dc, { 20, 400 }, { 20, 30 }, PS_SOLID, 5, Other);
    DrawWithPen(dc, { 33, 50 }, { 211, 50 }, PS_DOT, 1, Ink);
    DrawWithPen(dc, { 40, 300 }, { 40, 61 }, PS_DOT, 1, Other);
    DrawWithPen(dc, { 50, 60 }, { 400, 170 }, PS_SOLID, 3, Ink);
    DrawWithPen(dc, { 600, 20 }, { 560, 380 }, PS_SOLID, 4, Other);
    DrawWithPen(dc, { 100, 300 }, { 160, 250 }, PS_DOT, 1, Ink);
    const HBRUSH brush = CreateSolidBrush(White);
    const HGDIOBJ previous_brush = dc.SelectObject(brush);
    for (int width = 1; width <= 40; ++width) {
        const auto left = std::int16_t(101 + 2 * width + width * width / 2);
        dc.Rectangle(left, 200, std::int16_t(left + width), std::int16_t(230 + width));
    }
    dc.SelectObject(previous_brush);
    DeleteObject(brush);

    const QImage& logical = surface.Image();
    const QImage& device = *surface.DeviceImage();
    int mismatches = 0;
    for (int y = 0; y < device.height() && mismatches == 0; ++y)
        for (int x = 0; x < device.width(); ++x)
            if (device.pixel(x, y) != logical.pixel(x / 2, y / 2)) {
                ADD_FAILURE() << "device pixel (" << x << ", " << y << ") differs";
                ++mismatches;
                break;
            }
}

struct RectangleCase {
    const char* name;
    std::int16_t left, top, right, bottom;
    int width;
    QRect outer;
    QRect inner;
};

const RectangleCase RectangleCases[] = {
    { "width 1", 10, 10, 20, 20, 1, QRect(QPoint(10, 10), QPoint(19, 19)),
        QRect(QPoint(11, 11), QPoint(18, 18)) },
    { "width 1, corners reversed", 20, 20, 10, 10, 1, QRect(QPoint(10, 10), QPoint(19, 19)),
        QRect(QPoint(11, 11), QPoint(18, 18)) },
    { "width 1, right and left swapped", 20, 10, 10, 20, 1, QRect(QPoint(10, 10), QPoint(19, 19)),
        QRect(QPoint(11, 11), QPoint(18, 18)) },
    { "width 2", 10, 10, 20, 20, 2, QRect(QPoint(9, 9), QPoint(19, 19)),
        QRect(QPoint(11, 11), QPoint(17, 17)) },
    { "width 3", 10, 10, 20, 20, 3, QRect(QPoint(9, 9), QPoint(20, 20)),
        QRect(QPoint(12, 12), QPoint(17, 17)) },
    { "width 5", 30, 40, 50, 45, 5, QRect(QPoint(28, 38), QPoint(51, 46)), QRect() },
    { "width 5, roomy", 30, 40, 50, 60, 5, QRect(QPoint(28, 38), QPoint(51, 61)),
        QRect(QPoint(33, 43), QPoint(46, 56)) },
    { "the whole client area", 1, 1, 637, 439, 1, QRect(QPoint(1, 1), QPoint(636, 438)),
        QRect(QPoint(2, 2), QPoint(635, 437)) },
    { "beyond every edge, width 3", -32768, -5, 32767, 445, 3, QRect(0, 0, 638, 440),
        QRect(QPoint(0, 0), QPoint(637, 439)) },
    { "one column wide", 5, 5, 6, 50, 3, QRect(QPoint(4, 4), QPoint(6, 50)), QRect() },
    { "empty", 5, 5, 5, 50, 3, QRect(), QRect() },
};

TEST_F(DeviceContextTest, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    const HBRUSH brush = CreateSolidBrush(White);
    dc_.SelectObject(brush);
    for (const RectangleCase& shape : RectangleCases) {
        SCOPED_TRACE(shape.name);
        surface_.Fill(Background);
        const HPEN pen = CreatePen(PS_SOLID, std::int16_t(shape.width), Ink);
        const HGDIOBJ previous = dc_.SelectObject(pen);
        dc_.Rectangle(shape.left, shape.top, shape.right, shape.bottom);
        dc_.SelectObject(previous);
        DeleteObject(pen);

        Surface expected;
        for (int y = 0; y < Surface::Height; ++y)
            for (int x = 0; x < Surface::Width; ++x)
                if (shape.inner.contains(x, y))
                    expected.Image().setPixel(x, y, ToQRgb(White));
                else if (shape.outer.contains(x, y))
                    expected.Image().setPixel(x, y, ToQRgb(Ink));
        EXPECT_EQ(FirstDifference(surface_.Image(), expected.Image()), "");
    }
    dc_.SelectObject(GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST_F(DeviceContextTest, RectangleDoesNotMoveTheCurrentPosition)
{
    dc_.MoveTo(3, 4);
    dc_.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(dc_.MoveTo(0, 0), QPoint(3, 4));
}

TEST_F(DeviceContextTest, ClipRegionLimitsEveryKindOfDrawing)
{
    // Draws a bit of everything, once freely and once clipped: the clipped picture must be the
    // free one inside the region and untouched outside it.
    const auto draw = [](DeviceContext& dc) {
        const HPEN pen = CreatePen(PS_SOLID, 5, Ink);
        const HBRUSH brush = CreateSolidBrush(White);
        const HGDIOBJ previous_pen = dc.SelectObject(pen);
        const HGDIOBJ previous_brush = dc.SelectObject(brush);
        dc.Rectangle(50, 50, 400, 300);
        dc.MoveTo(0, 0);
        dc.LineTo(637, 439);
        dc.SetTextColor(Other);
        dc.TextOut(60, 100, "Clipped text WWWWWWWWW");
        dc.TextOut(400, 200, "Inside one rectangle of three");
        dc.SelectObject(previous_brush);
        dc.SelectObject(previous_pen);
        DeleteObject(brush);
        DeleteObject(pen);
    };
    Surface free;
    DeviceContext free_dc(&free.Image());
    draw(free_dc);

    const QRegion clip
        = QRegion(40, 40, 30, 80) + QRegion(100, 95, 40, 12) + QRegion(390, 0, 300, 500);
    dc_.SetClipRegion(clip);
    EXPECT_EQ(dc_.ClipRegion(), clip.intersected(surface_.Image().rect()));
    draw(dc_);

    Surface expected;
    for (int y = 0; y < Surface::Height; ++y)
        for (int x = 0; x < Surface::Width; ++x)
            if (clip.contains(QPoint(x, y)))
                expected.Image().setPixel(x, y, free.Image().pixel(x, y));
    EXPECT_EQ(FirstDifference(surface_.Image(), expected.Image()), "");
}

TEST_F(DeviceContextTest, NewContextStartsWithTheDefaults)
{
    EXPECT_EQ(dc_.ClipRegion(), QRegion(0, 0, Surface::Width, Surface::Height));
    EXPECT_EQ(dc_.SetTextColor(Ink), Black);
    EXPECT_EQ(dc_.SetBkColor(Ink), White);
    EXPECT_EQ(dc_.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc_.MoveTo(5, 6), QPoint(0, 0));

    // Black pen and white brush: a rectangle drawn at once shows both.
    DeviceContext fresh(&surface_.Image());
    fresh.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(surface_.Pixel(10, 10), Black);
    EXPECT_EQ(surface_.Pixel(15, 15), White);
    fresh.LineTo(0, 5);
    EXPECT_EQ(surface_.Pixel(0, 0), Black);
}

TEST_F(DeviceContextTest, SelectObjectReturnsThePreviousObjectOfTheSameKind)
{
    const HPEN red = CreatePen(PS_SOLID, 1, Ink);
    const HPEN dotted = CreatePen(PS_DOT, 1, Other);
    const HBRUSH white = CreateSolidBrush(White);

    EXPECT_EQ(dc_.SelectObject(red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc_.SelectObject(white), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc_.SelectObject(dotted), red);
    EXPECT_EQ(dc_.SelectObject(GetStockObject(LTGRAY_BRUSH)), white);
    EXPECT_EQ(dc_.SelectObject(GetStockObject(BLACK_PEN)), dotted);
    EXPECT_EQ(dc_.SelectObject(GetStockObject(WHITE_BRUSH)), GetStockObject(LTGRAY_BRUSH));

    // A bitmap goes into a memory context only.
    const HBITMAP bitmap = CreateCompatibleBitmap(dc_, 4, 4);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(dc_.SelectObject(bitmap), nullptr);
    EXPECT_EQ(dc_.SelectObject(nullptr), nullptr);

    for (HGDIOBJ object : std::initializer_list<HGDIOBJ> { red, dotted, white, bitmap })
        EXPECT_TRUE(DeleteObject(object));
}

TEST_F(DeviceContextTest, DeleteObjectRefusesStockSelectedAndUnknownObjects)
{
    const std::size_t live = LiveGdiObjectCount();
    for (StockObject stock : { WHITE_BRUSH, LTGRAY_BRUSH, BLACK_PEN })
        EXPECT_FALSE(DeleteObject(GetStockObject(stock)));
    EXPECT_FALSE(DeleteObject(nullptr));

    const HPEN pen = CreatePen(PS_SOLID, 2, Ink);
    EXPECT_EQ(LiveGdiObjectCount(), live + 1);
    const HGDIOBJ previous = dc_.SelectObject(pen);
    EXPECT_FALSE(DeleteObject(pen)) << "a selected pen stays alive";
    dc_.SelectObject(previous);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(LiveGdiObjectCount(), live);
    EXPECT_FALSE(DeleteObject(pen)) << "deleted once only";
    EXPECT_EQ(dc_.SelectObject(pen), nullptr) << "a deleted pen is not selected";

    // The stock objects still work after the attempts to delete them.
    dc_.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(surface_.Pixel(10, 10), Black);
    EXPECT_EQ(surface_.Pixel(15, 15), White);
}

// Pens and brushes share blocks that are reused after deletion; many at once take more than one
// chunk of blocks, and each must still be told apart by kind, refused once deleted, and kept
// alive while selected.
TEST_F(DeviceContextTest, ManyLivePensAndBrushesAreEachRecognised)
{
    constexpr int Count = 300;
    const std::size_t live = LiveGdiObjectCount();
    std::vector<HGDIOBJ> objects;
    for (int k = 0; k < Count; ++k) {
        if (k % 2 == 0)
            objects.push_back(CreatePen(PS_SOLID, std::int16_t(k % 7), Colour(k)));
        else
            objects.push_back(CreateSolidBrush(Colour(k)));
    }
    EXPECT_EQ(LiveGdiObjectCount(), live + Count);
    for (int k = 0; k < Count; ++k) {
        SCOPED_TRACE(k);
        const HGDIOBJ previous = dc_.SelectObject(objects[std::size_t(k)]);
        EXPECT_EQ(previous, k % 2 == 0 ? GetStockObject(BLACK_PEN) : GetStockObject(WHITE_BRUSH))
            << "a pen replaces the pen, a brush the brush";
        EXPECT_FALSE(DeleteObject(objects[std::size_t(k)]));
        EXPECT_EQ(dc_.SelectObject(previous), objects[std::size_t(k)]);
    }
    // Every other object deleted: the deleted ones are refused, the others still work.
    for (int k = 0; k < Count; k += 3)
        EXPECT_TRUE(DeleteObject(objects[std::size_t(k)]));
    for (int k = 0; k < Count; ++k) {
        SCOPED_TRACE(k);
        const HGDIOBJ previous = dc_.SelectObject(objects[std::size_t(k)]);
        if (k % 3 == 0) {
            EXPECT_EQ(previous, nullptr);
            EXPECT_FALSE(DeleteObject(objects[std::size_t(k)]));
        } else {
            ASSERT_NE(previous, nullptr);
            dc_.SelectObject(previous);
            EXPECT_TRUE(DeleteObject(objects[std::size_t(k)]));
        }
    }
    EXPECT_EQ(LiveGdiObjectCount(), live);
    // Pointers into a block that are not an object's start are refused too.
    const HPEN pen = CreatePen(PS_SOLID, 1, Ink);
    EXPECT_EQ(
        dc_.SelectObject(reinterpret_cast<HGDIOBJ>(reinterpret_cast<char*>(pen) + 4)), nullptr);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(reinterpret_cast<char*>(pen) + 4)));
    EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(DeviceContextTest, ContextReleasesItsSelectionWhenDestroyed)
{
    const HBRUSH brush = CreateSolidBrush(Ink);
    {
        DeviceContext other(&surface_.Image());
        other.SelectObject(brush);
        EXPECT_FALSE(DeleteObject(brush));
    }
    EXPECT_TRUE(DeleteObject(brush));
}

// Text.
class DeviceContextTextTest : public DeviceContextTest {
protected:
    static QRect Cell(int x, int y, const QString& text)
    {
        const QFontMetrics metrics(SystemFont());
        return QRect(x, y, metrics.horizontalAdvance(text), metrics.height());
    }
};

// The extent is the cell an opaque TextOut fills, for texts from the glyph cache, for texts the
// painter draws (a control character, a ligature pair) and for a text cut at 255 characters.
TEST_F(DeviceContextTextTest, TextExtentIsTheCellThatTextOutFills)
{
    const std::string long_text(300, '8');
    const std::string texts[] = { "  6", " 10", "Wednesday December 18, 1996", "     ", "tab\there",
        "fi ffl", long_text };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 30));
        surface_.Fill(Other);
        dc_.SetTextColor(Ink);
        dc_.SetBkColor(Background);
        dc_.TextOut(0, 30, text);
        QRect filled;
        for (int y = 0; y < Surface::Height; ++y)
            for (int x = 0; x < Surface::Width; ++x)
                if (surface_.Pixel(x, y) != Other)
                    filled |= QRect(x, y, 1, 1);
        const QSize extent = dc_.GetTextExtent(text);
        EXPECT_EQ(QRect(QPoint(0, 30), extent).intersected(surface_.Image().rect()), filled);
        EXPECT_EQ(extent.height(), QFontMetrics(SystemFont()).height());
    }
    EXPECT_EQ(dc_.GetTextExtent(long_text).width(), 255 * dc_.GetTextExtent("8").width());
    EXPECT_EQ(dc_.GetTextExtent("").width(), 0);
}

TEST_F(DeviceContextTextTest, OpaqueTextFillsItsCellAndUsesOnlyTheTwoColours)
{
    surface_.Fill(Other);
    dc_.SetTextColor(Ink);
    dc_.SetBkColor(Background);
    const char text[] = "Quorvane 0123 \xC4\xD6\xDC gy";
    dc_.TextOut(20, 30, text);
    const QRect cell = Cell(20, 30, QString::fromLatin1(text));
    ASSERT_GT(cell.width(), 100);
    int ink_pixels = 0;
    for (int y = 0; y < Surface::Height; ++y)
        for (int x = 0; x < Surface::Width; ++x) {
            const Colour pixel = surface_.Pixel(x, y);
            if (!cell.contains(x, y)) {
                ASSERT_EQ(pixel, Other) << "outside the cell at " << x << ", " << y;
            } else {
                ASSERT_TRUE(pixel == Ink || pixel == Background) << "at " << x << ", " << y;
                ink_pixels += pixel == Ink;
            }
        }
    EXPECT_GT(ink_pixels, 100);
    EXPECT_EQ(surface_.Pixel(cell.left(), cell.top()), Background);
    EXPECT_EQ(surface_.Pixel(cell.right(), cell.bottom()), Background);
}

TEST_F(DeviceContextTextTest, TransparentTextLeavesTheCellAlone)
{
    surface_.Fill(Other);
    dc_.SetTextColor(Ink);
    dc_.SetBkMode(TRANSPARENT);
    dc_.TextOut(20, 30, "Transparent");
    int ink_pixels = 0;
    for (int y = 0; y < Surface::Height; ++y)
        for (int x = 0; x < Surface::Width; ++x) {
            const Colour pixel = surface_.Pixel(x, y);
            ASSERT_TRUE(pixel == Ink || pixel == Other) << "at " << x << ", " << y;
            ink_pixels += pixel == Ink;
        }
    EXPECT_GT(ink_pixels, 50);
}

TEST_F(DeviceContextTextTest, TextIsCutAtItsCount)
{
    struct CountCase {
        const char* name;
        int count;
        const char* same_as;
    };
    constexpr CountCase cases[] = {
        { "count shorter than the text", 4, "Quor" },
        { "count longer than the text", 40, "Quorvane" },
        { "count of the text", 8, "Quorvane" },
        { "zero", 0, "" },
        { "negative", -3, "" },
    };
    for (const CountCase& test : cases) {
        SCOPED_TRACE(test.name);
        surface_.Fill(Other);
        dc_.TextOut(10, 10, "Quorvane", test.count);
        Surface expected;
        expected.Fill(Other);
        DeviceContext expected_dc(&expected.Image());
        expected_dc.TextOut(10, 10, test.same_as);
        EXPECT_EQ(FirstDifference(surface_.Image(), expected.Image()), "");
    }
}

TEST_F(DeviceContextTextTest, TextIsCutAt255Characters)
{
    // Places the text so that its 255th character ends in the middle of the image, where a
    // 256th would show.
    const QFontMetrics metrics(SystemFont());
    const int advance = metrics.horizontalAdvance(QLatin1Char('W'));
    const int cut_x = Surface::Width / 2;
    const int x = cut_x - metrics.horizontalAdvance(QString(255, QLatin1Char('W')));
    const std::string long_text(300, 'W');
    const auto ink_between = [](const QImage& image, int left, int right) {
        for (int y = 0; y < Surface::Height; ++y)
            for (int column = left; column < right; ++column)
                if (FromQRgb(image.pixel(column, y)) == Black)
                    return true;
        return false;
    };

    dc_.TextOut(std::int16_t(x), 100, long_text, 300);
    const QImage cut = surface_.Image().copy();
    EXPECT_TRUE(ink_between(cut, cut_x - advance, cut_x)) << "the 255th character is drawn";
    EXPECT_FALSE(ink_between(cut, cut_x, Surface::Width)) << "the 256th is not";

    Surface exact;
    DeviceContext exact_dc(&exact.Image());
    exact_dc.TextOut(std::int16_t(x), 100, std::string_view(long_text).substr(0, 255));
    EXPECT_EQ(FirstDifference(cut, exact.Image()), "");
    exact_dc.TextOut(std::int16_t(cut_x), 100, "W");
    EXPECT_TRUE(ink_between(exact.Image(), cut_x, Surface::Width)) << "a 256th would show";
}

TEST_F(DeviceContextTextTest, ShorterTextLeavesTheTailOfALongerOne)
{
    dc_.SetBkColor(Background);
    dc_.TextOut(10, 10, "1234567890");
    const QImage longer = surface_.Image().copy();
    dc_.TextOut(10, 10, "88");
    const QRect short_cell = Cell(10, 10, QStringLiteral("88"));
    bool changed = false;
    for (int y = 0; y < Surface::Height; ++y)
        for (int x = 0; x < Surface::Width; ++x) {
            if (short_cell.contains(x, y))
                changed |= surface_.Image().pixel(x, y) != longer.pixel(x, y);
            else
                ASSERT_EQ(surface_.Image().pixel(x, y), longer.pixel(x, y)) << x << ", " << y;
        }
    EXPECT_TRUE(changed);
}

// Bitmaps and bit-block copies.
class DeviceContextBitmapTest : public DeviceContextTest {
protected:
    static constexpr int SourceWidth = 20;
    static constexpr int SourceHeight = 12;

    void SetUp() override
    {
        memory_ = dc_.CreateCompatibleDC();
        bitmap_ = CreateCompatibleBitmap(dc_, SourceWidth, SourceHeight);
        ASSERT_NE(bitmap_, nullptr);
        placeholder_ = memory_->SelectObject(bitmap_);
        // A picture in which every pixel differs from its neighbours' colours.
        for (int y = 0; y < SourceHeight; ++y)
            for (int x = 0; x < SourceWidth; ++x)
                bitmap_->image.setPixel(x, y, qRgb(x * 10, y * 20, 255));
    }

    void TearDown() override
    {
        memory_->SelectObject(placeholder_);
        EXPECT_TRUE(DeleteObject(bitmap_));
        DeleteDC(std::move(memory_));
    }

    std::unique_ptr<DeviceContext> memory_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ placeholder_ = nullptr;
};

TEST_F(DeviceContextBitmapTest, BitBltCopiesUnscaledAndClipped)
{
    struct BlitCase {
        const char* name;
        int x, y, width, height, source_x, source_y;
    };
    constexpr BlitCase cases[] = {
        { "whole bitmap", 100, 50, SourceWidth, SourceHeight, 0, 0 },
        { "part of the bitmap", 100, 50, 7, 5, 3, 4 },
        { "wider than the bitmap: only the bitmap's pixels", 100, 50, 40, 30, 5, 2 },
        { "source start before the bitmap", 100, 50, 20, 12, -4, -3 },
        { "over the top left corner", -5, -3, SourceWidth, SourceHeight, 0, 0 },
        { "over the bottom right corner", 630, 435, SourceWidth, SourceHeight, 0, 0 },
        { "far away", -32768, 32000, SourceWidth, SourceHeight, 0, 0 },
        { "empty", 100, 50, 0, 10, 0, 0 },
    };
    for (const BlitCase& blit : cases) {
        SCOPED_TRACE(blit.name);
        surface_.Fill(Background);
        EXPECT_TRUE(dc_.BitBlt(std::int16_t(blit.x), std::int16_t(blit.y), std::int16_t(blit.width),
            std::int16_t(blit.height), *memory_, std::int16_t(blit.source_x),
            std::int16_t(blit.source_y), SRCCOPY));
        Surface expected;
        for (int y = 0; y < Surface::Height; ++y)
            for (int x = 0; x < Surface::Width; ++x) {
                const int sx = x - blit.x + blit.source_x;
                const int sy = y - blit.y + blit.source_y;
                if (x >= blit.x && x < blit.x + blit.width && y >= blit.y
                    && y < blit.y + blit.height && bitmap_->image.rect().contains(sx, sy))
                    expected.Image().setPixel(x, y, bitmap_->image.pixel(sx, sy));
            }
        EXPECT_EQ(FirstDifference(surface_.Image(), expected.Image()), "");
    }
}

TEST_F(DeviceContextBitmapTest, BitBltKeepsToTheClipRegion)
{
    dc_.SetClipRegion(QRegion(105, 52, 4, 3));
    dc_.BitBlt(100, 50, SourceWidth, SourceHeight, *memory_, 0, 0, SRCCOPY);
    for (int y = 45; y < 70; ++y)
        for (int x = 95; x < 125; ++x) {
            const bool inside = x >= 105 && x < 109 && y >= 52 && y < 55;
            EXPECT_EQ(surface_.Image().pixel(x, y),
                inside ? bitmap_->image.pixel(x - 100, y - 50) : ToQRgb(Background))
                << x << ", " << y;
        }
}

TEST_F(DeviceContextBitmapTest, MemoryContextDrawsIntoItsBitmap)
{
    const HPEN pen = CreatePen(PS_SOLID, 1, Ink);
    const HGDIOBJ previous = memory_->SelectObject(pen);
    memory_->MoveTo(-5, 3);
    memory_->LineTo(100, 3);
    memory_->SelectObject(previous);
    DeleteObject(pen);
    for (int x = 0; x < SourceWidth; ++x)
        EXPECT_EQ(FromQRgb(bitmap_->image.pixel(x, 3)), Ink) << x;
    EXPECT_NE(FromQRgb(bitmap_->image.pixel(0, 2)), Ink);

    // Selecting the placeholder back leaves nothing to draw into or copy from.
    EXPECT_EQ(memory_->SelectObject(placeholder_), bitmap_);
    EXPECT_EQ(memory_->Target(), nullptr);
    EXPECT_FALSE(dc_.BitBlt(0, 0, 10, 10, *memory_, 0, 0, SRCCOPY));
    EXPECT_EQ(memory_->SelectObject(bitmap_), placeholder_);
}

TEST_F(DeviceContextBitmapTest, EachSelectedBitmapGetsItsOwnLines)
{
    // Two bitmaps of different widths, and so different rows, selected one after the other into
    // the same memory context: each line lands in the bitmap selected when it was drawn.
    const HBITMAP wide = CreateCompatibleBitmap(dc_, 300, 20);
    const HGDIOBJ first = memory_->SelectObject(wide);
    const HPEN pen = CreatePen(PS_SOLID, 1, Ink);
    const HGDIOBJ previous = memory_->SelectObject(pen);
    memory_->MoveTo(0, 5);
    memory_->LineTo(300, 5);
    memory_->SelectObject(bitmap_);
    memory_->MoveTo(2, 0);
    memory_->LineTo(2, SourceHeight);
    memory_->SelectObject(previous);
    DeleteObject(pen);
    for (int x = 0; x < 300; ++x)
        ASSERT_EQ(FromQRgb(wide->image.pixel(x, 5)), Ink) << x;
    EXPECT_NE(FromQRgb(wide->image.pixel(2, 4)), Ink);
    for (int y = 0; y < SourceHeight; ++y)
        ASSERT_EQ(FromQRgb(bitmap_->image.pixel(2, y)), Ink) << y;
    EXPECT_NE(FromQRgb(bitmap_->image.pixel(3, 5)), Ink);
    memory_->SelectObject(first);
    EXPECT_TRUE(DeleteObject(wide));
}

TEST_F(DeviceContextTest, ACopyTakenBetweenContextsKeepsItsPixels)
{
    // A context writes into its image's own pixels; a copy of the image made after one context
    // is gone is not changed by the next.
    {
        DeviceContext first(&surface_.Image());
        first.MoveTo(10, 10);
        first.LineTo(10, 20);
    }
    const QImage copy = surface_.Image();
    DeviceContext second(&surface_.Image());
    second.MoveTo(20, 10);
    second.LineTo(20, 20);
    second.TextOut(30, 10, "text");
    EXPECT_EQ(FromQRgb(copy.pixel(10, 15)), Colour(0x000000));
    EXPECT_NE(FromQRgb(copy.pixel(20, 15)), Colour(0x000000));
    EXPECT_EQ(FromQRgb(surface_.Image().pixel(20, 15)), Colour(0x000000));
    EXPECT_NE(copy, surface_.Image());
}

TEST_F(DeviceContextBitmapTest, GetObjectGivesABitmapsSize)
{
    BITMAP size;
    ASSERT_TRUE(GetObject(bitmap_, &size));
    EXPECT_EQ(size.bmWidth, SourceWidth);
    EXPECT_EQ(size.bmHeight, SourceHeight);
    EXPECT_FALSE(GetObject(GetStockObject(BLACK_PEN), &size));
    EXPECT_FALSE(GetObject(nullptr, &size));
}

TEST(DeviceContextLoadBitmap, LoadsResourcePicturesByNameInAnyCase)
{
    for (const char* name : { "BITMAP_1", "bitmap_1", "Bitmap_1" }) {
        SCOPED_TRACE(name);
        const HBITMAP bitmap = LoadBitmap(QString::fromLatin1(name));
        ASSERT_NE(bitmap, nullptr);
        BITMAP size;
        ASSERT_TRUE(GetObject(bitmap, &size));
        EXPECT_EQ(size.bmWidth, 149);
        EXPECT_EQ(size.bmHeight, 166);
        EXPECT_EQ(bitmap->image.format(), QImage::Format_RGB32);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
    EXPECT_EQ(LoadBitmap(QStringLiteral("no_such_picture")), nullptr);
}

} // namespace

namespace {

// `text` drawn the plain way, by QPainter with the system font: the pixels TextOut must give.
QImage PainterText(const std::string& text, int y, Colour ink, Colour background)
{
    QImage image(Surface::Width, Surface::Height, QImage::Format_RGB32);
    image.fill(ToQRgb(ClassBackground));
    const QString characters = QString::fromLatin1(text.data(), qsizetype(text.size()));
    const QFontMetrics metrics(SystemFont(), &image);
    QPainter painter(&image);
    painter.fillRect(QRect(3, y, metrics.horizontalAdvance(characters), metrics.height()),
        QColor::fromRgb(ToQRgb(background)));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(SystemFont());
    painter.setPen(QColor::fromRgb(ToQRgb(ink)));
    painter.drawText(QPoint(3, y + metrics.ascent()), characters);
    return image;
}

} // namespace

TEST(DeviceContextText, CachedGlyphsGiveThePaintersPixels)
{
    std::string printable;
    for (int c = 0x20; c < 0x7F; ++c)
        printable += char(c);
    for (int c = 0xA0; c <= 0xFF; ++c)
        printable += char(c);
    const std::string texts[] = {
        printable.substr(0, 100),
        printable.substr(100),
        "Reg.Factor=  -0.15 Cor=-0.0373 {13.89%}",
        "office fluff affix", // the font's ligature pairs go through the painter
        "Friday November  5, 1993      (1 Draw)",
        "Data is INVALID and CAN'T be Saved",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Surface surface;
        DeviceContext dc(&surface.Image());
        dc.SetBkColor(Colour(0x00FFFF));
        dc.SetTextColor(Colour(0x7F0000));
        dc.TextOut(3, 20, text);
        EXPECT_TRUE(surface.Image() == PainterText(text, 20, Colour(0x7F0000), Colour(0x00FFFF)));
    }
}
