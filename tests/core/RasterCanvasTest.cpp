// The pixel canvas behind the chart windows and the export: one-pixel Bresenham
// lines without their end pixel, clipping that keeps exactly the pixels of the
// whole line, and rectangle fills.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>

#include "core/RasterCanvas.h"

namespace {

using Pixel = std::pair<std::int64_t, std::int64_t>;
constexpr TColor White{255, 255, 255};

std::set<Pixel> PenPixels(const RasterCanvas& canvas, TColor pen) {
    std::set<Pixel> pixels;
    for (std::int32_t y = 0; y < canvas.Height(); ++y)
        for (std::int32_t x = 0; x < canvas.Width(); ++x)
            if (canvas.PixelAt(x, y) == pen) pixels.insert({x, y});
    return pixels;
}

// The textbook incremental Bresenham walk over the whole line, end pixel left out;
// keeps the pixels that fall inside a width x height image.
std::set<Pixel> ReferenceLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width,
                              int height) {
    std::set<Pixel> pixels;
    const std::int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const std::int64_t dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const std::int64_t sx = x1 >= x0 ? 1 : -1;
    const std::int64_t sy = y1 >= y0 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const std::int64_t major = xMajor ? dx : dy;
    const std::int64_t minor = xMajor ? dy : dx;
    std::int64_t x = x0;
    std::int64_t y = y0;
    std::int64_t decision = 2 * minor - major;
    for (std::int64_t i = 0; i < major; ++i) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels.insert({x, y});
        if (decision > 0) {
            if (xMajor)
                y += sy;
            else
                x += sx;
            decision -= 2 * major;
        }
        decision += 2 * minor;
        if (xMajor)
            x += sx;
        else
            y += sy;
    }
    return pixels;
}

std::set<Pixel> Drawn(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, int width = 40,
                      int height = 30) {
    RasterCanvas canvas(width, height, White);
    canvas.SetPenColor(clRed);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
    return PenPixels(canvas, clRed);
}

TEST(RasterCanvas, LinesLeaveOutTheEndPixel) {
    EXPECT_EQ(Drawn(2, 3, 6, 3), (std::set<Pixel>{{2, 3}, {3, 3}, {4, 3}, {5, 3}}));
    EXPECT_EQ(Drawn(6, 3, 2, 3), (std::set<Pixel>{{6, 3}, {5, 3}, {4, 3}, {3, 3}}));
    EXPECT_EQ(Drawn(5, 10, 5, 7), (std::set<Pixel>{{5, 10}, {5, 9}, {5, 8}}));
    EXPECT_EQ(Drawn(0, 0, 3, 3), (std::set<Pixel>{{0, 0}, {1, 1}, {2, 2}}));
    // One pixel per column of an x-major line: one pixel wide, no antialiasing.
    EXPECT_EQ(Drawn(0, 0, 4, 2), (std::set<Pixel>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    EXPECT_TRUE(Drawn(7, 7, 7, 7).empty());
}

TEST(RasterCanvas, PolylineJoinsAndCurrentPosition) {
    RasterCanvas canvas(20, 20, White);
    canvas.SetPenColor(clBlue);
    canvas.MoveTo(1, 1);
    canvas.LineTo(4, 1);
    canvas.LineTo(4, 4);  // starts where the first line ended: its end pixel is drawn now
    EXPECT_EQ(PenPixels(canvas, clBlue), (std::set<Pixel>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}));
    EXPECT_EQ(canvas.PixelAt(0, 0), White);
}

// Lines that leave the image on every side give exactly the pixels of the whole line
// that lie inside it.
TEST(RasterCanvas, ClippedLinesKeepThePixelsOfTheWholeLine) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> coordinate(-200, 240);
    for (int trial = 0; trial < 3000; ++trial) {
        const int x0 = coordinate(random), y0 = coordinate(random);
        const int x1 = coordinate(random), y1 = coordinate(random);
        SCOPED_TRACE(testing::Message() << "(" << x0 << "," << y0 << ")->(" << x1 << "," << y1 << ")");
        ASSERT_EQ(Drawn(x0, y0, x1, y1), ReferenceLine(x0, y0, x1, y1, 40, 30));
    }
}

// Endpoints at the ends of the 32-bit range: the visible pixels are those a walk of
// the whole line would give, computed here column by column (row by row for steep
// lines) from the exact line equation with the walk's rounding.
TEST(RasterCanvas, FarAwayEndpointsClipExactly) {
    constexpr std::int32_t Lowest = INT32_MIN;
    constexpr std::int32_t Highest = INT32_MAX;
    struct Line {
        std::int32_t x0, y0, x1, y1;
    };
    const Line lines[] = {
        {Lowest, 10, Highest, 10},
        {Highest, 12, Lowest, 12},
        {7, Lowest, 7, Highest},
        {Lowest, Lowest, Highest, Highest},
        {-1000000007, -500000003, 2000000011, 300000001},
        {2100000000, -1900000000, -2000000000, 1700000000},
        {-3, 5, 2147000000, 9},
        {13, -2147000000, 17, 2147000000},
    };
    const int width = 64, height = 48;
    for (const Line& l : lines) {
        SCOPED_TRACE(testing::Message()
                     << "(" << l.x0 << "," << l.y0 << ")->(" << l.x1 << "," << l.y1 << ")");
        std::set<Pixel> expected;
        const std::int64_t dx = std::int64_t{l.x1} - l.x0, dy = std::int64_t{l.y1} - l.y0;
        const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
        const std::int64_t major = xMajor ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
        const std::int64_t minor = xMajor ? (dy < 0 ? -dy : dy) : (dx < 0 ? -dx : dx);
        const std::int64_t majorStart = xMajor ? l.x0 : l.y0, minorStart = xMajor ? l.y0 : l.x0;
        const std::int64_t majorDir = (xMajor ? dx : dy) < 0 ? -1 : 1,
                           minorDir = (xMajor ? dy : dx) < 0 ? -1 : 1;
        for (std::int64_t a = 0; a < (xMajor ? width : height); ++a) {
            const std::int64_t i = (a - majorStart) * majorDir;  // step that reaches this column
            if (i < 0 || i >= major) continue;
            // Round half down, the incremental walk's rule.
            __extension__ using Wide = __int128;
            const auto offset =
                static_cast<std::int64_t>((Wide{2} * i * minor + major - 1) / (Wide{2} * major));
            const std::int64_t b = minorStart + minorDir * offset;
            const Pixel p = xMajor ? Pixel{a, b} : Pixel{b, a};
            if (p.first >= 0 && p.second >= 0 && p.first < width && p.second < height) expected.insert(p);
        }
        EXPECT_EQ(Drawn(l.x0, l.y0, l.x1, l.y1, width, height), expected);
    }
    EXPECT_EQ(Drawn(Lowest, 10, Highest, 10, 64, 48).size(), 64u);
    EXPECT_EQ(Drawn(Lowest, Lowest, Highest, Highest, 64, 48).size(), 48u);
}

TEST(RasterCanvas, FillRectUsesTheBrushAndClips) {
    RasterCanvas canvas(10, 8, White);
    EXPECT_EQ(canvas.PixelAt(9, 7), White);
    canvas.FillRect(Rect(-5, -5, 3, 2));  // the brush starts as the window background
    EXPECT_EQ(canvas.PixelAt(0, 0), clBtnFace);
    EXPECT_EQ(canvas.PixelAt(2, 1), clBtnFace);
    EXPECT_EQ(canvas.PixelAt(3, 1), White);
    EXPECT_EQ(canvas.PixelAt(2, 2), White);
    canvas.SetBrushColor(clGreen);
    canvas.FillRect(Rect(8, 6, 100000, 100000));
    EXPECT_EQ(canvas.PixelAt(9, 7), clGreen);
    EXPECT_EQ(canvas.PixelAt(7, 7), White);
    canvas.FillRect(Rect(5, 5, 5, 9));  // empty
    EXPECT_EQ(canvas.PixelAt(5, 5), White);
    EXPECT_EQ(canvas.Pixels()[7 * 10 + 9], 0xFF008000u);
}

// The exposed region of a window: lines and fills reach exactly the pixels of the
// unclipped drawing that lie in one of the rectangles, until the clip is cleared.
TEST(RasterCanvas, ClipLimitsLinesAndFillsToTheRectangles) {
    const TRect rects[] = {Rect(2, 2, 9, 6), Rect(20, 0, 40, 30)};
    const auto inside = [&rects](const Pixel& p) {
        for (const TRect& r : rects)
            if (p.first >= r.Left && p.first < r.Right && p.second >= r.Top && p.second < r.Bottom)
                return true;
        return false;
    };
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> coordinate(-20, 60);
    for (int trial = 0; trial < 500; ++trial) {
        const int x0 = coordinate(random), y0 = coordinate(random);
        const int x1 = coordinate(random), y1 = coordinate(random);
        SCOPED_TRACE(testing::Message() << "(" << x0 << "," << y0 << ")->(" << x1 << "," << y1 << ")");
        RasterCanvas canvas(40, 30, White);
        canvas.SetClip(rects);
        canvas.SetPenColor(clRed);
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y1);
        std::set<Pixel> expected;
        for (const Pixel& p : ReferenceLine(x0, y0, x1, y1, 40, 30))
            if (inside(p)) expected.insert(p);
        ASSERT_EQ(PenPixels(canvas, clRed), expected);
    }

    RasterCanvas canvas(40, 30, White);
    canvas.SetClip(rects);
    canvas.SetBrushColor(clGreen);
    canvas.FillRect(Rect(0, 0, 40, 30));
    for (std::int32_t y = 0; y < 30; ++y)
        for (std::int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(canvas.PixelAt(x, y), inside({x, y}) ? clGreen : White) << x << "," << y;

    canvas.ClearClip();
    canvas.FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(canvas.PixelAt(0, 0), clGreen);
    canvas.SetClip({});  // an empty region lets nothing through
    canvas.SetBrushColor(clBlue);
    canvas.FillRect(Rect(0, 0, 40, 30));
    EXPECT_EQ(PenPixels(canvas, clBlue), std::set<Pixel>{});
}

TEST(RasterCanvas, ResetAndPixelLayout) {
    RasterCanvas canvas(3, 2, clBtnFace);
    EXPECT_EQ(canvas.Pixels()[0], 0xFFD4D0C8u);
    canvas.Reset(-4, 5, clRed);
    EXPECT_EQ(canvas.Width(), 0);
    canvas.MoveTo(0, 0);
    canvas.LineTo(100, 100);  // nothing to draw into
    canvas.FillRect(Rect(0, 0, 10, 10));
    EXPECT_THROW(canvas.PixelAt(0, 0), std::out_of_range);
    canvas.Reset(4, 3, clRed);
    EXPECT_EQ(canvas.PixelAt(3, 2), clRed);
    EXPECT_EQ(canvas.Pixels()[11], 0xFFFF0000u);
}

}  // namespace
