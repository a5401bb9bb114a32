#pragma once
// A canvas that writes what is drawn on it as an SVG image: the chart export's
// vector form. Lines run through pixel centres with crisp edges, so the image
// shows the one-pixel lines of the chart window without smoothing. Segments are
// clipped to the image, so far-away coordinates never reach the file.

#include <cstdint>
#include <string>

#include "platform/Canvas.h"

class SvgCanvas : public TCanvas {
public:
    // An image of the given size filled with `background`.
    SvgCanvas(std::int32_t width, std::int32_t height, TColor background);

    void MoveTo(std::int32_t x, std::int32_t y) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void FillRect(const TRect& rect) override;
    void SetPenColor(TColor color) override { pen_ = color; }
    void SetBrushColor(TColor color) { brush_ = color; }

    // The complete SVG document.
    std::string Document() const;

private:
    std::int32_t width_;
    std::int32_t height_;
    std::string body_;
    TColor pen_ = clBlack;
    TColor brush_ = clBtnFace;
    std::int32_t penX_ = 0;
    std::int32_t penY_ = 0;
};
