// The application icon at every size the package installs, and its SVG form.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QXmlStreamReader>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "IconSvg.h"
#include "app/QuellinIcon.h"

namespace {

// The window icon as it was before the desktop sizes were added, pixel for pixel:
// '#' black, 'b' blue, 'r' red, '.' white.
const char* const WindowIcon[32] = {
    "################################", "#..............................#",
    "#..............................#", "#...b..........................#",
    "#...b..........................#", "#...b...........rr.............#",
    "#...b...........rr.............#", "#...b...........rr.............#",
    "#...b...........rr.............#", "#...b...........rr.............#",
    "#...b...........rr.............#", "#...b..........rrrr............#",
    "#...b..........r..r............#", "#...b..........r..r............#",
    "#...b..........r..r............#", "#...b.........rr..rr...........#",
    "#...b.........r....r...........#", "#...b.........r....r...........#",
    "#...b........rr....rr..........#", "#...b........r......r..........#",
    "#...b.......rr......rr.........#", "#...b......rr........rr........#",
    "#...b.....rr..........rr.......#", "#...b....rr............rr......#",
    "#...brrrrr..............rrrrr..#", "#...b.......................r..#",
    "#..bbbbbbbbbbbbbbbbbbbbbbbbbb..#", "#...b..........................#",
    "#...b..........................#", "#..............................#",
    "#..............................#", "################################",
};

char Letter(QRgb pixel) {
    switch (pixel & 0xFFFFFFu) {
        case 0x000000u:
            return '#';
        case 0x0000FFu:
            return 'b';
        case 0xFF0000u:
            return 'r';
        case 0xFFFFFFu:
            return '.';
        default:
            return '?';
    }
}

std::string Row(const QImage& image, int y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) row += Letter(image.pixel(x, y));
    return row;
}

// Whether the window icon has `letter` anywhere in the grid cells [left, right) x
// [top, bottom), clipped to the grid.
bool WindowIconHas(char letter, double left, double top, double right, double bottom) {
    for (int y = std::max(0, int(std::floor(top))); y < std::min(32, int(std::ceil(bottom))); ++y) {
        for (int x = std::max(0, int(std::floor(left))); x < std::min(32, int(std::ceil(right))); ++x) {
            if (WindowIcon[y][x] == letter) return true;
        }
    }
    return false;
}

std::string Attribute(const QXmlStreamAttributes& attributes, const char* name) {
    return attributes.value(QLatin1StringView(name)).toString().toStdString();
}

constexpr std::array DesktopSizes = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace

TEST(QuellinIcon, TheWindowIconIsPinnedPixelForPixel) {
    const QImage image = QuellinIconImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y) EXPECT_EQ(Row(image, y), WindowIcon[y]) << "row " << y;
}

// Each size is the window icon's picture: every coloured pixel lies where the
// window icon has that colour, and every coloured pixel of the window icon is
// drawn, each to within one grid cell and one pixel of the size drawn. A frame,
// an axis or the pulse that is lost, moved or stretched at some size fails here.
TEST(QuellinIcon, EverySizeIsTheWindowIconsPicture) {
    for (const int size : DesktopSizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        const QImage image = QuellinIconImage(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(image.format(), QImage::Format_Indexed8);
        EXPECT_EQ(image.colorTable(), QuellinIconImage().colorTable());

        const double cell = size / 32.0;        // pixels per grid cell
        const double slack = 1.0 + 1.0 / cell;  // in grid cells
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const char letter = Letter(image.pixel(x, y));
                ASSERT_NE(letter, '?') << "a colour outside the drawing at " << x << "," << y;
                if (letter == '.') continue;
                EXPECT_TRUE(WindowIconHas(letter, x / cell - slack, y / cell - slack, (x + 1) / cell + slack,
                                          (y + 1) / cell + slack))
                    << "'" << letter << "' at " << x << "," << y;
            }
        }
        for (int gy = 0; gy < 32; ++gy) {
            for (int gx = 0; gx < 32; ++gx) {
                const char letter = WindowIcon[gy][gx];
                if (letter == '.') continue;
                bool found = false;
                const int left = std::max(0, int(std::floor((gx - 1) * cell)) - 1);
                const int right = std::min(size, int(std::ceil((gx + 2) * cell)) + 1);
                const int top = std::max(0, int(std::floor((gy - 1) * cell)) - 1);
                const int bottom = std::min(size, int(std::ceil((gy + 2) * cell)) + 1);
                for (int y = top; y < bottom && !found; ++y) {
                    for (int x = left; x < right && !found; ++x) found = Letter(image.pixel(x, y)) == letter;
                }
                EXPECT_TRUE(found) << "window icon's '" << letter << "' at " << gx << "," << gy
                                   << " not drawn";
            }
        }
    }
}

// The frame closes the icon on every side at every size, and the pulse is one
// unbroken line: the columns it is drawn in join up, with no pixel of it alone.
TEST(QuellinIcon, EverySizeHasAClosedFrameAndAnUnbrokenPulse) {
    for (const int size : DesktopSizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        const QImage image = QuellinIconImage(size);
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(Letter(image.pixel(i, 0)), '#');
            EXPECT_EQ(Letter(image.pixel(i, size - 1)), '#');
            EXPECT_EQ(Letter(image.pixel(0, i)), '#');
            EXPECT_EQ(Letter(image.pixel(size - 1, i)), '#');
        }
        // Flood the red pixels from the first one; all of them must be reached.
        std::vector<QPoint> red;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (Letter(image.pixel(x, y)) == 'r') red.push_back(QPoint(x, y));
            }
        }
        ASSERT_FALSE(red.empty());
        std::vector<char> seen(std::size_t(size) * std::size_t(size), 0);
        std::vector<QPoint> stack{red.front()};
        seen[std::size_t(red.front().y() * size + red.front().x())] = 1;
        std::size_t reached = 0;
        while (!stack.empty()) {
            const QPoint p = stack.back();
            stack.pop_back();
            ++reached;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = p.x() + dx;
                    const int y = p.y() + dy;
                    if (x < 0 || y < 0 || x >= size || y >= size) continue;
                    if (seen[std::size_t(y * size + x)] || Letter(image.pixel(x, y)) != 'r') continue;
                    seen[std::size_t(y * size + x)] = 1;
                    stack.push_back(QPoint(x, y));
                }
            }
        }
        EXPECT_EQ(reached, red.size());
    }
}

// The scalable icon shows exactly the window icon's pixels: its rectangles,
// painted in order on a 32 x 32 grid, cover every pixel in the icon's colour.
TEST(QuellinIconSvg, ItsSquaresAreTheWindowIconsPixels) {
    const QImage icon = QuellinIconImage();
    const std::string svg = SvgOfIconImage(icon);

    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    std::vector<std::string> painted(32, std::string(32, ' '));
    bool sawRoot = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"svg") {
            sawRoot = true;
            EXPECT_EQ(Attribute(a, "viewBox"), "0 0 32 32");
            EXPECT_EQ(Attribute(a, "width"), "32");
            EXPECT_EQ(Attribute(a, "height"), "32");
            EXPECT_EQ(xml.namespaceUri().toString().toStdString(), "http://www.w3.org/2000/svg");
            continue;
        }
        ASSERT_EQ(xml.name().toString().toStdString(), "rect");
        const int x = std::stoi(Attribute(a, "x"));
        const int y = std::stoi(Attribute(a, "y"));
        const int w = std::stoi(Attribute(a, "width"));
        const int h = std::stoi(Attribute(a, "height"));
        const QRgb fill = QColor::fromString(QString::fromStdString(Attribute(a, "fill"))).rgb();
        ASSERT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= 32 && y + h <= 32)
            << x << "," << y << " " << w << "x" << h;
        for (int row = y; row < y + h; ++row) {
            for (int col = x; col < x + w; ++col) painted[std::size_t(row)][std::size_t(col)] = Letter(fill);
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(sawRoot);
    for (int y = 0; y < 32; ++y) EXPECT_EQ(painted[std::size_t(y)], WindowIcon[y]) << "row " << y;
}
