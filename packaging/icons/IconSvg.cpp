/*
 * Converts an image into SVG text on a canvas of one unit per pixel. Each row is scanned left to
 * right, and each maximal run of identical pixels becomes one rect that is one unit high. A helper
 * formats the run's colour as #rrggbb and drops any alpha.
 */
#include "IconSvg.h"

#include <cstdio>

namespace {
std::string Hex(QRgb pixel) {
    // Seven characters of "#rrggbb" plus the terminator fill the buffer exactly, since each
    // channel is 0..255 and takes two hex digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", qRed(pixel), qGreen(pixel), qBlue(pixel));
    return text;
}
}  // namespace

std::string SvgOfIconImage(const QImage& image) {
    const std::string w = std::to_string(image.width());
    const std::string h = std::to_string(image.height());
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width();) {
            const QRgb pixel = image.pixel(x, y);
            // The run grows while the next pixel compares equal. For a row of red, red, blue, the
            // first run is a rect at x=0 with width 2 and the second is at x=2 with width 1.
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == pixel) ++end;
            svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                   std::to_string(end - x) + "\" height=\"1\" fill=\"" + Hex(pixel) + "\"/>\n";
            x = end;
        }
    }
    svg += "</svg>\n";
    return svg;
}
