/*
 * SvgCanvas turns canvas calls into SVG elements, appended as text to `body_` in call order, so
 * later elements paint over earlier ones. The constructor writes one background rectangle over the
 * whole image. MoveTo only sets the pen position. LineTo draws a clipped line from the pen to its
 * target and then moves the pen there. FillRect writes a rectangle clamped to the image. Colours
 * set through the setters apply only to calls made after them. Document wraps the collected body
 * in the `<svg>` element and can be called any number of times.
 */
#include "SvgCanvas.h"

#include <algorithm>
#include <cstdio>

namespace {

// Writes the three 8-bit channels as two lowercase hex digits each. The buffer of 8 holds '#', six
// digits and the terminating NUL.
std::string Hex(TColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color.Red, color.Green, color.Blue);
    return text;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string result = text;
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
    return result;
}

// Liang-Barsky: clips the segment to [lo, hiX] x [lo, hiY]; false when nothing is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double lo, double hiX, double hiY) {
    // The four (p, q) pairs stand for the left, right, top and bottom edges. Where p < 0 the
    // segment enters the box and raises t0; where p > 0 it leaves and lowers t1. p == 0 means the
    // segment runs parallel to that edge, and it is rejected only if it lies outside it. Example:
    // x from -10 to 10 with lo = -2 gives p = -20 and q = -8, so t0 = 0.4 and the new x0 = -2.
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - lo, hiX - x0, y0 - lo, hiY - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    // The start is saved first because x0 and y0 are overwritten before x1 and y1 are computed
    // from it.
    const double startX = x0;
    const double startY = y0;
    x0 = startX + t0 * dx;
    y0 = startY + t0 * dy;
    x1 = startX + t1 * dx;
    y1 = startY + t1 * dy;
    return true;
}

}  // namespace

SvgCanvas::SvgCanvas(std::int32_t width, std::int32_t height, TColor background)
    : width_(std::max<std::int32_t>(width, 0)), height_(std::max<std::int32_t>(height, 0)) {
    body_ += "<rect width=\"" + std::to_string(width_) + "\" height=\"" + std::to_string(height_) +
             "\" fill=\"" + Hex(background) + "\"/>\n";
}

void SvgCanvas::MoveTo(std::int32_t x, std::int32_t y) {
    penX_ = x;
    penY_ = y;
}

// The pen moves to (x, y) before any early return, so a skipped or clipped segment still leaves
// the next LineTo starting from here.
void SvgCanvas::LineTo(std::int32_t x, std::int32_t y) {
    // Pixel centres; the clip box leaves a margin so a clipped end never shows.
    double x0 = penX_ + 0.5;
    double y0 = penY_ + 0.5;
    double x1 = x + 0.5;
    double y1 = y + 0.5;
    penX_ = x;
    penY_ = y;
    // A segment of zero length writes nothing. The box reaches 2 units past each edge, so a
    // clipped end lies outside the visible image.
    if ((x0 == x1 && y0 == y1) || !ClipSegment(x0, y0, x1, y1, -2.0, width_ + 2.0, height_ + 2.0)) {
        return;
    }
    body_ += "<line x1=\"" + Number(x0) + "\" y1=\"" + Number(y0) + "\" x2=\"" + Number(x1) + "\" y2=\"" +
             Number(y1) + "\" stroke=\"" + Hex(pen_) + "\"/>\n";
}

void SvgCanvas::FillRect(const TRect& rect) {
    // Clamping is done in 64 bits, with Right and Bottom exclusive. For example, Left = -5 and
    // Right = 3 give x = 0 and width 3. A rectangle that is empty after clamping writes nothing.
    const std::int64_t left = std::max<std::int64_t>(rect.Left, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.Top, 0);
    const std::int64_t right = std::min<std::int64_t>(rect.Right, width_);
    const std::int64_t bottom = std::min<std::int64_t>(rect.Bottom, height_);
    if (left >= right || top >= bottom) return;
    body_ += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
             std::to_string(right - left) + "\" height=\"" + std::to_string(bottom - top) + "\" fill=\"" +
             Hex(brush_) + "\"/>\n";
}

// Builds the header from the clamped size each time and leaves `body_` unchanged, so drawing can
// go on after a call.
std::string SvgCanvas::Document() const {
    const std::string w = std::to_string(width_);
    const std::string h = std::to_string(height_);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
           "\" shape-rendering=\"crispEdges\" stroke-width=\"1\" stroke-linecap=\"butt\">\n" + body_ +
           "</svg>\n";
}
