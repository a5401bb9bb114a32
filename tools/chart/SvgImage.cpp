/*
 * SvgOfImage rebuilds a drawn raster canvas as SVG rectangles. It splits each row into runs of
 * equal pixel values and drops runs of the background value. A run with the same start, width and
 * value as a run in the row directly above extends that earlier block downward instead of starting
 * a new one. The document is one full-size background rectangle followed by the blocks, in the
 * order they were first opened.
 */
#include "SvgImage.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

namespace {

// Keeps only the low 24 bits of the pixel value and prints them as six hex digits, so any higher
// byte of the value is ignored.
std::string Hex(std::uint32_t pixel) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(pixel & 0xFFFFFFu));
    return text;
}

// A rectangle being built: the top-left pixel of its first run, the run width, the number of rows
// joined so far and the pixel value.
struct Block {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint32_t Pixel = 0;
};

}  // namespace

std::string SvgOfImage(const RasterCanvas& canvas, TColor background) {
    const std::int32_t width = canvas.Width();
    const std::int32_t height = canvas.Height();
    const std::uint32_t ground = RasterCanvas::PixelValue(background);
    const std::uint32_t* pixels = canvas.Pixels();

    // Blocks still open at the previous row, by where their run lies and its colour.
    using RunKey = std::tuple<std::int32_t, std::int32_t, std::uint32_t>;
    std::vector<Block> blocks;
    // `open` holds only the runs of the previous row and is replaced by `next` after each row, so
    // a block grows only through consecutive rows. Example: a run at x = 3, width 4, of colour c
    // in rows 5, 6 and 7 gives one block with y = 5 and height 3. A different width in row 6
    // starts a new block instead.
    std::map<RunKey, std::size_t> open;
    for (std::int32_t y = 0; y < height; ++y) {
        // The row offset is computed in size_t so that y × width cannot overflow 32 bits on large
        // images.
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::map<RunKey, std::size_t> next;
        for (std::int32_t x = 0; x < width;) {
            const std::uint32_t pixel = row[x];
            std::int32_t end = x + 1;
            while (end < width && row[end] == pixel) ++end;
            // Background runs write nothing, because the first rectangle already covers them. They
            // still advance x past the run.
            if (pixel != ground) {
                const RunKey key{x, end - x, pixel};
                const auto above = open.find(key);
                if (above != open.end()) {
                    ++blocks[above->second].Height;
                    next[key] = above->second;
                } else {
                    next[key] = blocks.size();
                    blocks.push_back(Block{x, y, end - x, 1, pixel});
                }
            }
            x = end;
        }
        // Runs of the row above that found no continuation drop out here, so their blocks are
        // finished.
        open = std::move(next);
    }

    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
        "\" shape-rendering=\"crispEdges\">\n"
        "<rect width=\"" +
        w + "\" height=\"" + h + "\" fill=\"" + Hex(ground) + "\"/>\n";
    for (const Block& b : blocks) {
        svg += "<rect x=\"" + std::to_string(b.X) + "\" y=\"" + std::to_string(b.Y) + "\" width=\"" +
               std::to_string(b.Width) + "\" height=\"" + std::to_string(b.Height) + "\" fill=\"" +
               Hex(b.Pixel) + "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}
