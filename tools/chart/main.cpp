// quellin-chart: draws a chart data file as its chart window shows it, into a PNG or
// SVG image of the window's client area, without a display.

#include <QImage>
#include <QList>
#include <QString>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "QuellinVersion.h"
#include "SvgImage.h"
#include "charts/ChartDrawing.h"
#include "core/RasterCanvas.h"
#include "core/Reporter.h"
#include "textdata/NumberStream.h"

namespace {

constexpr int ExitFault = 1;
constexpr int ExitUsage = 2;

const char* const UsageText =
    "Usage: quellin-chart FILE OUT [--layout curve|eye] [--scaling shifted|direct|range]\n"
    "\n"
    "Draws the chart data file FILE as its chart window draws it into the image OUT\n"
    "(.png or .svg), the size of the window's client area, on the window background.\n"
    "\n"
    "The seven chart files are recognised by name (without directory):\n"
    "  output_app_1_cdp.txt   curve, shifted range scaling (Form2)\n"
    "  output_app_5_gc.txt    curve, direct scaling (Form3)\n"
    "  output_app_2_cdn.txt   curve, shifted range scaling (Form6)\n"
    "  output_app_3_gcpw.txt  curve, shifted range scaling (Form7)\n"
    "  output_app_5_gr.txt    curve, range scaling (Form12)\n"
    "  output_app_4_gddia.txt eye diagram (Form10)\n"
    "  output_app_6_gcpw.txt  curve, shifted range scaling (Form11)\n"
    "Any other file needs --layout, and --scaling for a curve.\n"
    "\n"
    "Exit status: 0 drawn; 1 FILE cannot be opened (the image shows the bare axes\n"
    "the window shows then), the drawing faulted (the image holds what was drawn,\n"
    "the message goes to standard error) or the image could not be written;\n"
    "2 bad usage.\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "quellin-chart: %s\n\n%s", problem.c_str(), UsageText);
    return ExitUsage;
}

std::optional<ChartLayout> ParseLayout(std::string_view text) {
    if (text == "curve") return ChartLayout::Curve;
    if (text == "eye") return ChartLayout::EyeDiagram;
    return std::nullopt;
}

std::optional<ChartScaling> ParseScaling(std::string_view text) {
    if (text == "shifted") return ChartScaling::ShiftedRange;
    if (text == "direct") return ChartScaling::Direct;
    if (text == "range") return ChartScaling::Range;
    return std::nullopt;
}

enum class ImageKind { Png, Svg };

std::optional<ImageKind> KindOf(const std::string& fileName) {
    std::string extension = std::filesystem::path(fileName).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".png") return ImageKind::Png;
    if (extension == ".svg") return ImageKind::Svg;
    return std::nullopt;
}

// Runs the drawing; a fault leaves what was drawn and comes back as its message.
template <class Draw>
std::optional<std::string> DrawCatching(Draw&& draw) {
    try {
        draw();
    } catch (const std::exception& error) {
        return std::string(error.what());
    } catch (...) {
        return std::string();
    }
    return std::nullopt;
}

// The canvas as an 8-bit palette image, or a null image when it has more than 256
// colours. A chart has a handful (the background, the axes, the curve).
QImage WithPalette(const RasterCanvas& canvas) {
    QImage image(canvas.Width(), canvas.Height(), QImage::Format_Indexed8);
    if (image.isNull()) return image;
    QList<QRgb> colors;
    const std::uint32_t* pixel = canvas.Pixels();
    std::uint32_t lastColor = 0;
    uchar lastIndex = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < canvas.Width(); ++x, ++pixel) {
            if (colors.empty() || *pixel != lastColor) {
                qsizetype index = colors.indexOf(*pixel);
                if (index < 0) {
                    if (colors.size() == 256) return QImage();
                    index = colors.size();
                    colors.append(*pixel);
                }
                lastColor = *pixel;
                lastIndex = static_cast<uchar>(index);
            }
            line[x] = lastIndex;
        }
    }
    image.setColorTable(colors);
    return image;
}

// Written with a palette, the PNG holds the very pixels of the canvas in a third of
// the bytes, and libpng filters and deflates a third as much: most of the export's
// time went there. A canvas of more colours is written as it is.
bool WritePng(const RasterCanvas& canvas, const std::string& fileName) {
    const QString name = QString::fromLocal8Bit(fileName.c_str());
    if (const QImage indexed = WithPalette(canvas); !indexed.isNull()) return indexed.save(name, "PNG");
    const QImage view(reinterpret_cast<const uchar*>(canvas.Pixels()), canvas.Width(), canvas.Height(),
                      canvas.Width() * 4, QImage::Format_RGB32);
    return view.save(name, "PNG");
}

bool WriteText(const std::string& text, const std::string& fileName) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> input;
    std::optional<std::string> output;
    std::optional<ChartLayout> layout;
    std::optional<ChartScaling> scaling;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            std::printf("quellin-chart %.*s\n", static_cast<int>(QuellinVersion.size()),
                        QuellinVersion.data());
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(UsageText, stdout);
            return 0;
        }
        if (arg == "--layout" || arg == "--scaling") {
            if (i + 1 >= argc) return Usage(std::string(arg) + " needs a value");
            const std::string_view value = argv[++i];
            if (arg == "--layout") {
                layout = ParseLayout(value);
                if (!layout) return Usage("unknown layout \"" + std::string(value) + "\"");
            } else {
                scaling = ParseScaling(value);
                if (!scaling) return Usage("unknown scaling \"" + std::string(value) + "\"");
            }
        } else if (arg.size() > 1 && arg.front() == '-') {
            return Usage("unknown option \"" + std::string(arg) + "\"");
        } else if (!input) {
            input = std::string(arg);
        } else if (!output) {
            output = std::string(arg);
        } else {
            return Usage("too many arguments");
        }
    }
    if (!input || !output) return Usage("FILE and OUT are required");

    const std::optional<ImageKind> kind = KindOf(*output);
    if (!kind) return Usage("OUT must end in .png or .svg");

    // A catalogue name fixes what is drawn; options may only repeat it.
    const std::string baseName = std::filesystem::path(*input).filename().string();
    if (const ChartMember* member = FindChartMemberByFileName(baseName)) {
        if (layout && *layout != member->Layout)
            return Usage(baseName + " is drawn with its window's layout");
        if (scaling && member->Layout == ChartLayout::Curve && *scaling != member->Scaling) {
            return Usage(baseName + " is drawn with its window's scaling");
        }
        layout = member->Layout;
        scaling = member->Scaling;
    } else {
        if (!layout) return Usage(baseName + " is not a chart file of a window: give --layout");
        if (*layout == ChartLayout::Curve && !scaling) return Usage("a curve needs --scaling");
        if (!scaling) scaling = ChartScaling::Range;  // the eye diagram has its own
    }

    // The window after a resize: the client area filled with the background, then the chart.
    const ClientSize size = ChartClientSize;
    RasterCanvas canvas(size.Width, size.Height, clBtnFace);
    canvas.FillRect(Rect(0, 0, size.Width, size.Height));
    NumberInputStream stream{std::filesystem::path(*input)};
    const bool opened = stream.State() != StreamState::Failed;
    const std::optional<std::string> fault =
        DrawCatching([&] { DrawChart(stream, *layout, *scaling, canvas); });
    const bool written = *kind == ImageKind::Png ? WritePng(canvas, *output)
                                                 : WriteText(SvgOfImage(canvas, clBtnFace), *output);

    int status = 0;
    // The window shows a file that does not open as bare axes without a word, and so
    // does the image; on a command line, though, that is most likely a wrong name.
    if (!opened) {
        std::fprintf(stderr, "quellin-chart: cannot open \"%s\"; the image shows the bare axes\n",
                     input->c_str());
        status = ExitFault;
    }
    if (fault) {
        Reporter().ShowError(*fault);
        status = ExitFault;
    }
    if (!written) {
        std::fprintf(stderr, "quellin-chart: cannot write \"%s\"\n", output->c_str());
        status = ExitFault;
    }
    return status;
}
