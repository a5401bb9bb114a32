#pragma once
// The classic window frame at 96 pixels per inch: how much of a window's outer size
// the frame, the caption and the menu bar take. The window layer derives each form's
// client area from its outer size with these, and the chart export sizes its images
// with the same numbers, so an exported chart is pixel for pixel the window's client
// area. Plain C++ with no Qt.

#include <cstdint>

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
