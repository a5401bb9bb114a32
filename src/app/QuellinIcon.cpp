#include "app/QuellinIcon.h"

#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// The 16 colours of the classic palette, in their usual order.
constexpr QRgb ClassicColors[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};
constexpr int Black = 0;
constexpr int Red = 9;
constexpr int Blue = 12;
constexpr int White = 15;

// Fills the pixels [left, right) x [top, bottom), clipped to the image.
void Fill(QImage& image, int left, int top, int right, int bottom, int colour) {
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) image.setPixel(x, y, colour);
    }
}
}  // namespace

QImage QuellinIconImage(int size) {
    QImage image(size, size, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(std::begin(ClassicColors), std::end(ClassicColors)));
    image.fill(White);

    // Positions are given on the 32 x 32 grid; a grid line falls on the nearest
    // pixel boundary of this size, so the picture keeps its proportions.
    const double scale = static_cast<double>(size) / QuellinIconGridSize;
    const auto at = [scale](double gridPosition) {
        return static_cast<int>(std::lround(gridPosition * scale));
    };
    const int pen = std::max(1, at(1));

    Fill(image, 0, 0, size, pen, Black);
    Fill(image, 0, size - pen, size, size, Black);
    Fill(image, 0, 0, pen, size, Black);
    Fill(image, size - pen, 0, size, size, Black);

    // Axes: the y axis near the left edge, the x axis near the bottom, each
    // running a little past the other.
    const int margin = at(3);
    const int axisX = at(4);
    const int axisY = at(26);
    Fill(image, axisX, margin, axisX + pen, size - margin, Blue);
    Fill(image, margin, axisY, size - margin, axisY + pen, Blue);

    // A pulse, as the density charts draw it: exp(-|x|) about the middle, 20 grid
    // rows high over the row above the x axis. Each pixel column takes the curve
    // at its centre; the pen joins it to the previous column, inside the plot.
    const int plotLeft = axisX + pen;
    const int plotRight = size - margin;
    const int before = (pen - 1) / 2;
    const int after = pen / 2 + 1;
    int previous = -1;
    for (int x = plotLeft; x < plotRight; ++x) {
        const double gridX = (x + 0.5) / scale - 0.5;
        const double gridY = 25.0 - 20.0 * std::exp(-std::fabs((gridX - 16.0) / 3.0));
        const int y = static_cast<int>(std::lround((gridY + 0.5) * scale - 0.5));
        const int from = previous < 0 ? y : previous;
        Fill(image, std::max(x - before, plotLeft), std::max(std::min(from, y) - before, pen),
             std::min(x + after, plotRight), std::min(std::max(from, y) + after, axisY), Red);
        previous = y;
    }
    return image;
}

QIcon QuellinIcon() { return QIcon(QPixmap::fromImage(QuellinIconImage())); }
