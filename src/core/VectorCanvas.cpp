/*
 * Records lines and fills as shapes and writes them out as SVG. While polylineOpen_ holds, LineTo
 * extends the last polyline; otherwise it starts a new polyline of two points. MoveTo, a change of
 * pen colour and any visible fill close that polyline. A fill that covers the whole image drops
 * all shapes and becomes the background. SvgOfDrawing then walks Shapes in order and wraps each
 * run of consecutive polylines in one translated group.
 */
#include "core/VectorCanvas.h"

#include <algorithm>
#include <cstdio>

namespace {

// Eight bytes hold the seven characters and the terminator; for example red 255, green 0, blue 16
// gives "#ff0010".
std::string Hex(TColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(color.Red),
                  static_cast<unsigned>(color.Green), static_cast<unsigned>(color.Blue));
    return text;
}

}  // namespace

// Negative sizes become 0, and then FillRect's clipping lets no fill through.
VectorCanvas::VectorCanvas(std::int32_t width, std::int32_t height, TColor background)
    : width_(std::max<std::int32_t>(width, 0)),
      height_(std::max<std::int32_t>(height, 0)),
      background_(background) {}

void VectorCanvas::MoveTo(std::int32_t x, std::int32_t y) {
    position_ = TPoint{x, y};
    polylineOpen_ = false;
}

void VectorCanvas::LineTo(std::int32_t x, std::int32_t y) {
    const TPoint to{x, y};
    // A line of zero length adds no shape and leaves an open polyline open.
    if (to == position_) return;
    if (polylineOpen_) {
        // shapes_.back() is a Polyline here, because polylineOpen_ is set only after pushing one
        // and is cleared before a Fill is pushed or shapes_ is cleared.
        std::get<Polyline>(shapes_.back()).Points.push_back(to);
    } else {
        shapes_.push_back(Polyline{pen_, {position_, to}});
        polylineOpen_ = true;
    }
    position_ = to;
}

void VectorCanvas::SetPenColor(TColor color) {
    // Setting the same colour again keeps the current polyline going instead of splitting it.
    if (!(color == pen_)) polylineOpen_ = false;
    pen_ = color;
}

void VectorCanvas::FillRect(const TRect& rect) {
    // Only the part inside the image shows, as on the raster.
    const TRect inside{std::max<std::int32_t>(rect.Left, 0), std::max<std::int32_t>(rect.Top, 0),
                       std::min(rect.Right, width_), std::min(rect.Bottom, height_)};
    if (inside.Left >= inside.Right || inside.Top >= inside.Bottom) return;
    polylineOpen_ = false;
    // For example, on a 640×480 canvas FillRect{-5,-5,700,500} clips to {0,0,640,480} and replaces
    // everything drawn so far with the brush colour.
    if (inside == TRect{0, 0, width_, height_}) {
        shapes_.clear();
        background_ = brush_;
        return;
    }
    shapes_.push_back(Fill{inside, brush_});
}

std::string SvgOfDrawing(const VectorCanvas& canvas) {
    const std::string w = std::to_string(canvas.Width());
    const std::string h = std::to_string(canvas.Height());
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
        w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
        "\" shape-rendering=\"crispEdges\">\n"
        "<rect width=\"" +
        w + "\" height=\"" + h + "\" fill=\"" + Hex(canvas.Background()) + "\"/>\n";
    // Runs of polylines share one group that moves them onto the pixel centres.
    bool inGroup = false;
    for (const VectorCanvas::Shape& shape : canvas.Shapes()) {
        if (const auto* fill = std::get_if<VectorCanvas::Fill>(&shape)) {
            // A fill closes the open group, so rectangles and polylines keep their drawing order
            // in the document.
            if (inGroup) svg += "</g>\n";
            inGroup = false;
            const TRect& r = fill->Rect;
            svg += "<rect x=\"" + std::to_string(r.Left) + "\" y=\"" + std::to_string(r.Top) + "\" width=\"" +
                   std::to_string(r.Right - r.Left) + "\" height=\"" + std::to_string(r.Bottom - r.Top) +
                   "\" fill=\"" + Hex(fill->Color) + "\"/>\n";
            continue;
        }
        const auto& polyline = std::get<VectorCanvas::Polyline>(shape);
        if (!inGroup) {
            svg +=
                "<g transform=\"translate(0.5 0.5)\" fill=\"none\" stroke-width=\"1\" "
                "stroke-linecap=\"square\" stroke-linejoin=\"round\">\n";
            inGroup = true;
        }
        svg += "<polyline stroke=\"" + Hex(polyline.Color) + "\" points=\"";
        for (std::size_t i = 0; i < polyline.Points.size(); ++i) {
            if (i > 0) svg += ' ';
            svg += std::to_string(polyline.Points[i].X) + ',' + std::to_string(polyline.Points[i].Y);
        }
        svg += "\"/>\n";
    }
    if (inGroup) svg += "</g>\n";
    svg += "</svg>\n";
    return svg;
}
