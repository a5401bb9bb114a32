/*
 * Turns one drawing into PNG, SVG or PDF bytes and writes them to a file. A DrawingImage picks at
 * construction which canvas takes the drawing: pixels for PNG, shapes for SVG and PDF. Canvas
 * hands that canvas to the caller to draw on. Bytes then encodes it through PngOfCanvas,
 * SvgOfDrawing or PdfOfDrawing, and Save checks the size, encodes, and writes the result with
 * WriteWholeFile. The extension helpers map file names to formats and back.
 */
#include "platform/ImageFiles.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPoint>
#include <algorithm>
#include <cctype>
#include <string>
#include <variant>
#include <vector>

#include "core/Errors.h"
#include "platform/WholeFiles.h"

namespace {

QColor ToQColor(TColor color) { return QColor(color.Red, color.Green, color.Blue); }

// One point of the page for one pixel of the canvas.
constexpr int PdfResolution = 72;

// The resolution a PNG states: the 100 dpi quellin-chart's images have always said
// (Qt's default where there is no screen), whatever screen the program runs on, so
// a window's save and the export write the same bytes.
constexpr int PngDotsPerMeter = 3937;

}  // namespace

// The extension runs from the last dot, but only when that dot comes after the last slash or
// backslash, so "out.d/chart" has none. It is lowered and compared with each format's extension:
// "Out/Chart.PNG" gives ".png", so Png.
std::optional<ImageFormat> ImageFormatOfName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    std::string extension(fileName.substr(dot));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const ImageFormat format : {ImageFormat::Png, ImageFormat::Svg, ImageFormat::Pdf}) {
        if (extension == ImageExtension(format)) return format;
    }
    return std::nullopt;
}

std::string_view ImageExtension(ImageFormat format) {
    switch (format) {
        case ImageFormat::Png:
            return ".png";
        case ImageFormat::Svg:
            return ".svg";
        case ImageFormat::Pdf:
            return ".pdf";
    }
    return {};
}

// The QImage only views the canvas's buffer as rows of Width × 4 bytes; copy() makes the result
// own its pixels, so it stays valid after the canvas changes or goes.
QImage ImageOfCanvas(const RasterCanvas& canvas) {
    return QImage(reinterpret_cast<const uchar*>(canvas.Pixels()), canvas.Width(), canvas.Height(),
                  static_cast<qsizetype>(canvas.Width()) * 4, QImage::Format_RGB32)
        .copy();
}

// No copy is needed here, since the view is encoded within this call while the canvas's pixels are
// still in place.
std::optional<QByteArray> PngOfCanvas(const RasterCanvas& canvas) {
    QImage view(reinterpret_cast<const uchar*>(canvas.Pixels()), canvas.Width(), canvas.Height(),
                static_cast<qsizetype>(canvas.Width()) * 4, QImage::Format_RGB32);
    view.setDotsPerMeterX(PngDotsPerMeter);
    view.setDotsPerMeterY(PngDotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // An empty result counts as a failure, just like an open or save that fails.
    if (!buffer.open(QIODevice::WriteOnly) || !view.save(&buffer, "PNG") || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> PdfOfDrawing(const VectorCanvas& canvas, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    {
        QPdfWriter writer(&buffer);
        // At 72 dpi one device unit is one point. With ExactMatch, a 640 × 480 canvas gives a 640
        // × 480 pt page rather than the nearest standard size.
        writer.setResolution(PdfResolution);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quellin"));
        const QPageSize size(QSizeF(canvas.Width(), canvas.Height()), QPageSize::Point, QString(),
                             QPageSize::ExactMatch);
        if (!size.isValid() ||
            !writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0))))
            return std::nullopt;
        QPainter painter(&writer);
        if (!painter.isActive()) return std::nullopt;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(QRect(0, 0, canvas.Width(), canvas.Height()), ToQColor(canvas.Background()));
        std::vector<QPoint> points;
        for (const VectorCanvas::Shape& shape : canvas.Shapes()) {
            if (const auto* fill = std::get_if<VectorCanvas::Fill>(&shape)) {
                const TRect& r = fill->Rect;
                // Right and Bottom lie just past the rectangle: Left 10 and Right 20 give a width
                // of 10.
                painter.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
                                 ToQColor(fill->Color));
                continue;
            }
            const auto& polyline = std::get<VectorCanvas::Polyline>(shape);
            points.clear();
            for (const TPoint& p : polyline.Points) points.emplace_back(p.X, p.Y);
            painter.setPen(QPen(ToQColor(polyline.Color), 1, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
            // The half-unit shift moves the one-unit strokes onto the pixel centres. Restoring
            // afterwards keeps the fills of later shapes unshifted.
            painter.save();
            painter.translate(0.5, 0.5);
            painter.drawPolyline(points.data(), static_cast<int>(points.size()));
            painter.restore();
        }
        if (!painter.end()) return std::nullopt;
    }
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

// For SVG and PDF the raster canvas is 0 × 0, so no pixel buffer is held. The vector canvas is
// always made at full size.
DrawingImage::DrawingImage(ImageFormat format, std::int32_t width, std::int32_t height, TColor background)
    : width_(width),
      height_(height),
      format_(format),
      raster_(format == ImageFormat::Png ? width : 0, format == ImageFormat::Png ? height : 0, background),
      vector_(width, height, background) {}

TCanvas& DrawingImage::Canvas() {
    if (format_ == ImageFormat::Png) return raster_;
    return vector_;
}

std::optional<QByteArray> DrawingImage::Bytes(const QString& title) const {
    // A zero or negative size gives nothing before any encoder is tried.
    if (width_ <= 0 || height_ <= 0) return std::nullopt;
    switch (format_) {
        case ImageFormat::Png:
            return PngOfCanvas(raster_);
        case ImageFormat::Svg: {
            const std::string svg = SvgOfDrawing(vector_);
            if (svg.empty()) return std::nullopt;
            return QByteArray::fromStdString(svg);
        }
        case ImageFormat::Pdf:
            return PdfOfDrawing(vector_, title);
    }
    return std::nullopt;
}

void DrawingImage::Save(const std::string& fileName, const QString& title) const {
    if (width_ <= 0 || height_ <= 0) {
        // The size is tested before Bytes so that the message can state it, as in "(0 × 300)".
        throw EFCreateError(fileName, "в рисунке нет ни одной точки (" + std::to_string(width_) + " × " +
                                          std::to_string(height_) + ")");
    }
    const std::optional<QByteArray> bytes = Bytes(title);
    if (!bytes || bytes->isEmpty()) {
        // The format's name is its extension without the dot, in upper case: ".svg" becomes "SVG".
        std::string format(ImageExtension(format_).substr(1));
        for (char& c : format) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        throw EFCreateError(fileName, "рисунок " + format + " не удается построить");
    }
    WriteWholeFile(fileName, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}
