#pragma once
// A canvas that draws into a pixel buffer of its own: the backing image of every
// chart window and of the chart export. Lines are one pixel wide, not antialiased,
// and leave out their end pixel; whatever falls outside the buffer is clipped, so
// coordinates anywhere in the 32-bit range cost no more than the visible part.
// Plain C++ with no Qt.

#include <cstdint>
#include <span>
#include <vector>

#include "core/Canvas.h"

class RasterCanvas : public TCanvas {
public:
    RasterCanvas(std::int32_t width, std::int32_t height, TColor background);

    // New size; every pixel takes the given colour.
    void Reset(std::int32_t width, std::int32_t height, TColor fill);
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // Rows of 0xFFRRGGBB values, top row first (the layout of QImage::Format_RGB32).
    const std::uint32_t* Pixels() const { return pixels_.data(); }
    // The value a pixel of this colour holds in Pixels().
    static std::uint32_t PixelValue(TColor color);
    TColor PixelAt(std::int32_t x, std::int32_t y) const;
    void SetBrushColor(TColor color) { brush_ = color; }
    // Limits every later line and fill to the union of the rectangles, which must
    // not overlap (the rectangles of a window's exposed region); an empty list
    // lets nothing through. The limit holds until ClearClip.
    void SetClip(std::span<const TRect> rects);
    void ClearClip();

    void MoveTo(std::int32_t x, std::int32_t y) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void FillRect(const TRect& rect) override;
    void SetPenColor(TColor color) override { pen_ = color; }

private:
    bool InClip(std::int64_t x, std::int64_t y) const;
    void FillInside(const TRect& rect);  // the image bounds only

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint32_t> pixels_;
    TColor pen_ = clBlack;
    TColor brush_ = clBtnFace;
    std::int32_t penX_ = 0;
    std::int32_t penY_ = 0;
    bool clipped_ = false;
    std::vector<TRect> clip_;
};
