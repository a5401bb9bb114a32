#pragma once
// The classic window frame at 96 pixels per inch: how much of a window's outer size
// the frame, the caption and the menu bar take. The window layer derives each form's
// client area from its outer size with these, and the chart export sizes its images
// with the same numbers, so an exported chart is pixel for pixel the window's client
// area. Plain C++ with no Qt.

#include <cstdint>

#include "core/Canvas.h"

// Width of the sizeable frame on each side (and below the client area).
inline constexpr std::int32_t SizeableFrameWidth = 4;
// Height of the title bar, including its lower border line.
inline constexpr std::int32_t CaptionHeight = 19;
// Height of a one-row main menu bar, with its bottom edge line.
inline constexpr std::int32_t MenuBarHeight = 20;

struct ClientSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const ClientSize&, const ClientSize&) = default;
};

// Client area of a window with a sizeable frame and the given outer size.
constexpr ClientSize ClientSizeForOuter(std::int32_t outerWidth, std::int32_t outerHeight, bool hasMenu) {
    return ClientSize{outerWidth - 2 * SizeableFrameWidth,
                      outerHeight - 2 * SizeableFrameWidth - CaptionHeight - (hasMenu ? MenuBarHeight : 0)};
}

// Where a window's outer frame goes when it is first shown, in screen pixels: where
// it stands if the available area of its screen holds it whole; otherwise moved
// just far enough to be seen whole, each axis on its own. A frame wider or taller
// than the area (the two result windows on a screen 800 pixels high) is made as
// wide or as high as the area and fills it on that axis: its controls keep their
// places and the window clips them, as it always does. `area` is the screen less
// its panels.
constexpr TRect FitFrameInArea(const TRect& frame, const TRect& area) {
    struct Span {
        std::int32_t Start;
        std::int32_t End;
    };
    const auto fit = [](std::int32_t start, std::int32_t end, std::int32_t areaStart, std::int32_t areaEnd) {
        const std::int32_t length = end - start;
        if (length > areaEnd - areaStart) return Span{areaStart, areaEnd};
        if (start < areaStart) return Span{areaStart, areaStart + length};
        if (end > areaEnd) return Span{areaEnd - length, areaEnd};
        return Span{start, end};
    };
    const Span x = fit(frame.Left, frame.Right, area.Left, area.Right);
    const Span y = fit(frame.Top, frame.Bottom, area.Top, area.Bottom);
    return TRect{x.Start, y.Start, x.End, y.End};
}
