#pragma once
// A drawing as an image file: PNG of the raster canvas's pixels, SVG or PDF of the
// vector canvas's shapes. Shared by the chart windows' save and copy and by
// quellin-chart, so both write the same bytes. Qt GUI only, no widgets: the
// command-line tool runs without a display.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "core/RasterCanvas.h"
#include "core/VectorCanvas.h"

enum class ImageFormat { Png, Svg, Pdf };

// The format a file name's extension names (".png", ".svg", ".pdf", in any case).
std::optional<ImageFormat> ImageFormatOfName(std::string_view fileName);
// The extension of the format, with its dot, in lower case.
std::string_view ImageExtension(ImageFormat format);

// A copy of the canvas's pixels.
QImage ImageOfCanvas(const RasterCanvas& canvas);
// The PNG file of the canvas's pixels; nothing when the encoder fails (as it does
// for a canvas without pixels).
std::optional<QByteArray> PngOfCanvas(const RasterCanvas& canvas);
// One page the size of the canvas, a point for each pixel, with the geometry of
// SvgOfDrawing: the background, then the shapes in order, strokes one point wide
// through the pixel centres, square ends, round joins. `title` goes into the
// document's information. Nothing when the PDF writer fails at any step (as it
// does for a page without area).
std::optional<QByteArray> PdfOfDrawing(const VectorCanvas& canvas, const QString& title);

// One drawing made into the canvas its image format needs (the pixels for PNG, the
// shapes for SVG and PDF), and that image's bytes.
class DrawingImage {
public:
    DrawingImage(ImageFormat format, std::int32_t width, std::int32_t height, TColor background);

    ImageFormat Format() const { return format_; }
    TCanvas& Canvas();
    // The image file's bytes; `title` names the drawing in a PDF. Nothing when the
    // image cannot be made: a canvas without width or height, or an encoder that fails.
    std::optional<QByteArray> Bytes(const QString& title) const;
    // The image written whole into `fileName` (WriteWholeFile). An image that cannot
    // be made, or that would be a file of no bytes, throws EFCreateError naming the
    // file and writes nothing; a write that fails throws WriteWholeFile's error and
    // leaves the old file as it was.
    void Save(const std::string& fileName, const QString& title) const;

private:
    std::int32_t width_;
    std::int32_t height_;
    ImageFormat format_;
    RasterCanvas raster_;
    VectorCanvas vector_;
};
