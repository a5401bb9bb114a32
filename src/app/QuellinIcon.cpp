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
constexpr int Size = 32;
}  // namespace

QImage QuellinIconImage() {
    QImage image(Size, Size, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(std::begin(ClassicColors), std::end(ClassicColors)));
    image.fill(White);
    for (int i = 0; i < Size; ++i) {
        image.setPixel(i, 0, Black);
        image.setPixel(i, Size - 1, Black);
        image.setPixel(0, i, Black);
        image.setPixel(Size - 1, i, Black);
    }
    // Axes: the y axis near the left edge, the x axis near the bottom.
    constexpr int axisX = 4;
    constexpr int axisY = 26;
    for (int i = 3; i < Size - 3; ++i) {
        image.setPixel(axisX, i, Blue);
        image.setPixel(i, axisY, Blue);
    }
    // A pulse, as the density charts draw it: exp(-|x|) about the middle.
    int previous = -1;
    for (int x = axisX + 1; x < Size - 3; ++x) {
        const double t = (x - 16) / 3.0;
        const int y = axisY - 1 - static_cast<int>(std::lround(20.0 * std::exp(-std::fabs(t))));
        const int from = previous < 0 ? y : previous;
        for (int row = std::min(from, y); row <= std::max(from, y); ++row) image.setPixel(x, row, Red);
        previous = y;
    }
    return image;
}

QIcon QuellinIcon() { return QIcon(QPixmap::fromImage(QuellinIconImage())); }
