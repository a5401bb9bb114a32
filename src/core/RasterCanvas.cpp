#include "core/RasterCanvas.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace {

// Products of two 33-bit distances need more than 64 bits.
__extension__ using Wide = __int128;

// Offset along the minor axis after i steps along the major one: the nearest pixel, a tie
// going back towards the start point (the classic Bresenham error rule).
std::int64_t MinorOffset(std::int64_t i, std::int64_t major, std::int64_t minor) {
    return static_cast<std::int64_t>((Wide{2} * i * minor + major - 1) / (Wide{2} * major));
}

// Range of steps i in [0, last] whose coordinate start + dir * i lies in [0, limit).
// Returns false when there is none.
bool StepsInside(std::int64_t start, std::int64_t dir, std::int64_t limit, std::int64_t last,
                 std::int64_t& first, std::int64_t& final) {
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    if (dir > 0) {
        lo = -start;
        hi = limit - 1 - start;
    } else {
        lo = start - (limit - 1);
        hi = start;
    }
    first = std::max<std::int64_t>(lo, 0);
    final = std::min<std::int64_t>(hi, last);
    return first <= final;
}

}  // namespace

std::uint32_t RasterCanvas::PixelValue(TColor color) {
    return 0xFF000000u | (std::uint32_t{color.Red} << 16) | (std::uint32_t{color.Green} << 8) |
           std::uint32_t{color.Blue};
}

RasterCanvas::RasterCanvas(std::int32_t width, std::int32_t height, TColor background) {
    Reset(width, height, background);
}

void RasterCanvas::Reset(std::int32_t width, std::int32_t height, TColor fill) {
    width_ = std::max<std::int32_t>(width, 0);
    height_ = std::max<std::int32_t>(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), PixelValue(fill));
}

TColor RasterCanvas::PixelAt(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("RasterCanvas::PixelAt outside the image");
    }
    const std::uint32_t value =
        pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    return TColor{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                  static_cast<std::uint8_t>(value)};
}

void RasterCanvas::SetClip(std::span<const TRect> rects) {
    clip_.assign(rects.begin(), rects.end());
    clipped_ = true;
}

void RasterCanvas::ClearClip() {
    clip_.clear();
    clipped_ = false;
}

bool RasterCanvas::InClip(std::int64_t x, std::int64_t y) const {
    if (!clipped_) return true;
    return std::any_of(clip_.begin(), clip_.end(), [x, y](const TRect& r) {
        return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
    });
}

void RasterCanvas::MoveTo(std::int32_t x, std::int32_t y) {
    penX_ = x;
    penY_ = y;
}

void RasterCanvas::LineTo(std::int32_t x, std::int32_t y) {
    const std::int64_t x0 = penX_;
    const std::int64_t y0 = penY_;
    penX_ = x;
    penY_ = y;
    if (width_ <= 0 || height_ <= 0) {
        return;
    }
    const std::int64_t dx = x >= x0 ? x - x0 : x0 - x;
    const std::int64_t dy = y >= y0 ? y - y0 : y0 - y;
    const std::int64_t sx = x >= x0 ? 1 : -1;
    const std::int64_t sy = y >= y0 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const std::int64_t major = xMajor ? dx : dy;
    const std::int64_t minor = xMajor ? dy : dx;
    if (major == 0) {
        return;  // a line to its own start point has no pixel but the end pixel
    }
    const std::int64_t majorStart = xMajor ? x0 : y0;
    const std::int64_t minorStart = xMajor ? y0 : x0;
    const std::int64_t majorDir = xMajor ? sx : sy;
    const std::int64_t minorDir = xMajor ? sy : sx;
    const std::int64_t majorLimit = xMajor ? width_ : height_;
    const std::int64_t minorLimit = xMajor ? height_ : width_;

    // Steps 0 .. major - 1 are drawn; the end pixel (step major) is left out.
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (!StepsInside(majorStart, majorDir, majorLimit, major - 1, first, last)) {
        return;
    }
    // The minor offset never decreases with the step, so the steps whose minor coordinate
    // lies inside form one run; find its ends by bisection on the exact offsets.
    std::int64_t offLo = 0;
    std::int64_t offHi = 0;
    if (minorDir > 0) {
        offLo = -minorStart;
        offHi = minorLimit - 1 - minorStart;
    } else {
        offLo = minorStart - (minorLimit - 1);
        offHi = minorStart;
    }
    {
        // first step with offset >= offLo
        std::int64_t lo = first;
        std::int64_t hi = last + 1;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (MinorOffset(mid, major, minor) >= offLo) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        first = lo;
    }
    {
        // last step with offset <= offHi
        std::int64_t lo = first - 1;
        std::int64_t hi = last;
        while (lo < hi) {
            const std::int64_t mid = hi - (hi - lo) / 2;
            if (MinorOffset(mid, major, minor) <= offHi) {
                lo = mid;
            } else {
                hi = mid - 1;
            }
        }
        last = lo;
    }
    if (first > last) {
        return;
    }

    // Walk the visible run with the incremental error term, starting from the exact state.
    const std::int64_t twoMajor = 2 * major;
    const std::int64_t twoMinor = 2 * minor;
    const Wide startNumerator = Wide{2} * first * minor + major - 1;
    std::int64_t offset = static_cast<std::int64_t>(startNumerator / twoMajor);
    std::int64_t remainder = static_cast<std::int64_t>(startNumerator % twoMajor);
    const std::uint32_t color = PixelValue(pen_);
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t a = majorStart + majorDir * i;
        const std::int64_t b = minorStart + minorDir * offset;
        const std::int64_t px = xMajor ? a : b;
        const std::int64_t py = xMajor ? b : a;
        if (InClip(px, py))
            pixels_[static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(px)] = color;
        remainder += twoMinor;
        if (remainder >= twoMajor) {
            remainder -= twoMajor;
            ++offset;
        }
    }
}

void RasterCanvas::FillRect(const TRect& rect) {
    if (!clipped_) {
        FillInside(rect);
        return;
    }
    // The clip rectangles do not overlap, so each pixel is filled once.
    for (const TRect& limit : clip_) {
        FillInside(Rect(std::max(rect.Left, limit.Left), std::max(rect.Top, limit.Top),
                        std::min(rect.Right, limit.Right), std::min(rect.Bottom, limit.Bottom)));
    }
}

void RasterCanvas::FillInside(const TRect& rect) {
    const std::int32_t left = std::max<std::int32_t>(rect.Left, 0);
    const std::int32_t top = std::max<std::int32_t>(rect.Top, 0);
    const std::int32_t right = std::min<std::int32_t>(rect.Right, width_);
    const std::int32_t bottom = std::min<std::int32_t>(rect.Bottom, height_);
    if (left >= right || top >= bottom) {
        return;
    }
    const std::uint32_t color = PixelValue(brush_);
    for (std::int32_t y = top; y < bottom; ++y) {
        auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
        std::fill(row + left, row + right, color);
    }
}
