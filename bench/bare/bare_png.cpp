// A bare program that saves an empty image of a chart window's client area as
// PNG with QImage: the floor that quellin-chart is held against.
//
// Usage: bare_png OUT.png

#include <QColor>
#include <QImage>
#include <QString>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QImage image(862, 613, QImage::Format_RGB32);  // 870 x 640 outside the frame
    image.fill(QColor(212, 208, 200));
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
