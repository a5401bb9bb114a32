#pragma once
// A canvas that keeps the drawing as shapes instead of pixels: every run of lines
// drawn without a move or a change of pen as one polyline with the canvas's
// integer coordinates, and every fill as a rectangle, in the order drawn. The
// chart export and the chart windows' save write it as SVG (SvgOfDrawing) or as
// PDF (the window layer), so a chart scales and can be edited in a report.
// Plain C++ with no Qt.
//
// Geometry of the vector form: coordinates are pixel indices, as on the raster
// canvas, and a stroke one pixel wide runs through the centres of its pixels, so
// a viewer at 1:1 paints the very pixels of the raster line. Unlike the raster
// canvas, which leaves out the end pixel of a line, the vector form draws the
// whole segment, end pixel included; nothing is clipped, so points off the image
// stay where the drawing put them.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/Canvas.h"

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

class VectorCanvas : public TCanvas {
public:
    // A rectangle [Left, Right) x [Top, Bottom) filled with a colour, inside the image.
    struct Fill {
        TRect Rect;
        TColor Color;
    };
    // Lines through the points in order, in one colour; at least two points.
    struct Polyline {
        TColor Color;
        std::vector<TPoint> Points;
    };
    using Shape = std::variant<Fill, Polyline>;

    VectorCanvas(std::int32_t width, std::int32_t height, TColor background);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // The colour under every shape: the canvas's own, or that of the last fill that
    // covered the whole image (which leaves nothing of what was drawn before).
    TColor Background() const { return background_; }
    const std::vector<Shape>& Shapes() const { return shapes_; }
    void SetBrushColor(TColor color) { brush_ = color; }

    void MoveTo(std::int32_t x, std::int32_t y) override;
    // A line to the point where the pen already is draws nothing, as on the raster.
    void LineTo(std::int32_t x, std::int32_t y) override;
    void FillRect(const TRect& rect) override;
    void SetPenColor(TColor color) override;

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    TColor background_;
    TColor pen_ = clBlack;
    TColor brush_ = clBtnFace;
    TPoint position_;
    // Whether the last shape is a polyline that ends at the pen's position in its
    // colour, so the next line goes on with it.
    bool polylineOpen_ = false;
    std::vector<Shape> shapes_;
};

// The drawing as an SVG 1.1 document of the canvas's size: a rectangle of the
// background, then the shapes in order, rectangles as <rect> and polylines as
// <polyline> with their integer points, strokes one pixel wide moved by half a
// pixel onto the pixel centres, square line ends, crisp edges.
std::string SvgOfDrawing(const VectorCanvas& canvas);
