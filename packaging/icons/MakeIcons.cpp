// quellin_make_icons DIR NAME SIZE...: writes the application icon into DIR laid
// out as an icon theme, DIR/<SIZE>x<SIZE>/apps/NAME.png for each SIZE, drawn at
// that size, and DIR/scalable/apps/NAME.svg, the window icon's pixels as squares.
// Run at build time; exit status 1 when a file cannot be written, 2 for a wrong
// command line.

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "IconSvg.h"
#include "app/QuellinIcon.h"

namespace {
bool MakeParent(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    return !error;
}

bool WritePng(const QImage& image, const std::filesystem::path& file) {
    return MakeParent(file) && image.save(QString::fromStdString(file.string()), "PNG");
}

bool WriteText(const std::string& text, const std::filesystem::path& file) {
    if (!MakeParent(file)) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "Usage: quellin_make_icons DIR NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::string name = argv[2];
    int status = 0;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "quellin_make_icons: bad size \"%s\"\n", argv[i]);
            return 2;
        }
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = root / folder / "apps" / (name + ".png");
        if (!WritePng(QuellinIconImage(size), file)) {
            std::fprintf(stderr, "quellin_make_icons: cannot write \"%s\"\n", file.c_str());
            status = 1;
        }
    }
    const std::filesystem::path svg = root / "scalable" / "apps" / (name + ".svg");
    if (!WriteText(SvgOfIconImage(QuellinIconImage()), svg)) {
        std::fprintf(stderr, "quellin_make_icons: cannot write \"%s\"\n", svg.c_str());
        status = 1;
    }
    return status;
}
