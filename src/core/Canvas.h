#pragma once
// The drawing surface of a window as the chart code sees it: a current position,
// a pen colour and three operations. Plain C++ with no Qt, so the drawing of every
// chart can be recorded in tests and rendered without a display.

#include <cstdint>

struct TColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const TColor&, const TColor&) = default;
};

inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clBlue{0, 0, 255};
inline constexpr TColor clRed{255, 0, 0};
inline constexpr TColor clGreen{0, 128, 0};
// The button-face colour of the classic Windows scheme, the background of every window.
inline constexpr TColor clBtnFace{212, 208, 200};

struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline constexpr TRect Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return TRect{left, top, right, bottom};
}

class TCanvas {
public:
    virtual ~TCanvas() = default;
    // Makes (x, y) the current position.
    virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
    // Draws from the current position to (x, y), leaving out the end pixel, in the
    // pen colour, one pixel wide; (x, y) becomes the current position.
    virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
    // Fills the rectangle [Left, Right) x [Top, Bottom) with the brush colour.
    virtual void FillRect(const TRect& rect) = 0;
    virtual void SetPenColor(TColor color) = 0;
};
