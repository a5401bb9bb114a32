// quellin-chart: draws a chart data file as its chart window shows it, into a PNG,
// SVG or PDF image of the window's client area, without a display.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "charts/ChartDrawing.h"
#include "core/CommandLine.h"
#include "core/Errors.h"
#include "core/Reporter.h"
#include "platform/ImageFiles.h"
#include "textdata/NumberStream.h"

namespace {

// The help text gives status 1 for drawing, opening and saving faults. The status for a wrong
// command line is whatever cli::UsageError returns.
constexpr int ExitFault = 1;
constexpr std::string_view Program = "quellin-chart";

constexpr std::string_view HelpText =
    "Использование: quellin-chart ФАЙЛ РИСУНОК [--layout curve|eye]\n"
    "                             [--scaling shifted|direct|range]\n"
    "\n"
    "Рисует файл данных графика ФАЙЛ так, как его рисует окно графика, в РИСУНОК\n"
    "размером с рабочую область окна (862 × 613) на фоне окна. Вид рисунка - по\n"
    "расширению: .png - точки окна одна в одну; .svg и .pdf - векторный рисунок той\n"
    "же геометрии (оси и каждая ломаная - отрезками с целыми координатами окна).\n"
    "\n"
    "Семь файлов графиков узнаются по имени (без каталога):\n"
    "  output_app_1_cdp.txt    кривая, сдвинутый размах (График → Помеха)\n"
    "  output_app_2_cdn.txt    кривая, сдвинутый размах (График → Шум)\n"
    "  output_app_3_gcpw.txt   кривая, сдвинутый размах (График → W п.в. имп. помех)\n"
    "  output_app_4_gddia.txt  глаз-диаграмма (График → РГД)\n"
    "  output_app_5_gc.txt     кривая, прямой масштаб (График → S э.с. кода)\n"
    "  output_app_5_gr.txt     кривая, размах (График → R к.ф. кода)\n"
    "  output_app_6_gcpw.txt   кривая, сдвинутый размах (График → W п.в. мсп)\n"
    "Для любого другого файла нужен --layout, а для кривой и --scaling.\n"
    "\n"
    "Параметры:\n"
    "  --layout curve|eye                 кривая или глаз-диаграмма\n"
    "  --scaling shifted|direct|range     масштаб кривой: сдвинутый размах, прямой\n"
    "                                     масштаб, размах\n"
    "  -h, --help                         эта справка\n"
    "  --version                          версия программы\n"
    "\n"
    "Код завершения: 0 - рисунок записан; 1 - ФАЙЛ не удается открыть (на рисунке\n"
    "только оси, как в окне), ошибка при рисовании (рисунок записан с тем, что\n"
    "успело нарисоваться, сообщение - в стандартном потоке ошибок) или рисунок не\n"
    "удается записать; 2 - неверная командная строка.\n";

// Any other word gives nullopt, which ParseCommandLine turns into a usage error that lists the
// accepted words.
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

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Runs the drawing; a fault leaves what was drawn and comes back as its message.
template <class Draw>
std::optional<std::string> DrawCatching(Draw&& draw) {
    try {
        draw();
    } catch (const std::exception& error) {
        return ErrorText(error);
    } catch (...) {
        return std::string();
    }
    return std::nullopt;
}

struct Request {
    std::string Input;
    std::string Output;
    ImageFormat Format = ImageFormat::Png;
    ChartLayout Layout = ChartLayout::Curve;
    ChartScaling Scaling = ChartScaling::Range;
};

// The request of a valid command line, or the exit status of one that only asks
// for help or the version or is wrong.
struct Parsed {
    // Drawing is set only together with Status 0. Otherwise Status is the exit code: an answer to
    // --help or --version, or a usage error.
    std::optional<Request> Drawing;
    int Status = 0;
};

Parsed Fail(std::string_view problem) { return Parsed{std::nullopt, cli::UsageError(Program, problem)}; }

// Options may come before, between or after the two names. A help or version option is answered as
// soon as it is met, so later arguments are never checked. The word after --layout or --scaling is
// always taken as its value, so "--layout --help" fails as an unknown layout. A repeated option
// keeps its last value. The first two non-options are FILE and IMAGE, and a third is refused.
Parsed ParseCommandLine(int argc, char** argv) {
    std::optional<std::string> input;
    std::optional<std::string> output;
    std::optional<ChartLayout> layout;
    std::optional<ChartScaling> scaling;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (const std::optional<int> status = cli::AnswerInformationOption(arg, Program, HelpText))
            return Parsed{std::nullopt, *status};
        if (arg == "--layout" || arg == "--scaling") {
            if (i + 1 >= argc) return Fail("после " + std::string(arg) + " нужно значение");
            const std::string_view value = argv[++i];
            if (arg == "--layout") {
                layout = ParseLayout(value);
                if (!layout) return Fail("неизвестный вид графика " + Quoted(value) + ": curve или eye");
            } else {
                scaling = ParseScaling(value);
                if (!scaling)
                    return Fail("неизвестный масштаб " + Quoted(value) + ": shifted, direct или range");
            }
        } else if (cli::IsOption(arg)) {
            return Fail("неизвестный параметр " + Quoted(arg));
        } else if (!input) {
            input = std::string(arg);
        } else if (!output) {
            output = std::string(arg);
        } else {
            return Fail("лишний аргумент " + Quoted(arg));
        }
    }
    if (!input || !output) return Fail("нужны ФАЙЛ и РИСУНОК");

    // The image format comes only from the extension of the output name, never from the file
    // contents.
    const std::optional<ImageFormat> format = ImageFormatOfName(*output);
    if (!format) return Fail("РИСУНОК должен оканчиваться на .png, .svg или .pdf");

    // A catalogue name fixes what is drawn; options may only repeat it.
    const std::string baseName = std::filesystem::path(*input).filename().string();
    // The lookup uses only the file name, so a catalogue file in any folder is recognised. Its own
    // layout and scaling always replace the options. A different --scaling is refused only for
    // curves; for an eye diagram it is accepted and overwritten.
    if (const ChartMember* member = FindChartMemberByFileName(baseName)) {
        if (layout && *layout != member->Layout)
            return Fail(baseName + " рисуется видом графика своего окна");
        if (scaling && member->Layout == ChartLayout::Curve && *scaling != member->Scaling)
            return Fail(baseName + " рисуется в масштабе своего окна");
        layout = member->Layout;
        scaling = member->Scaling;
    } else {
        if (!layout) return Fail(baseName + " - не файл графика окна: укажите --layout");
        if (*layout == ChartLayout::Curve && !scaling) return Fail("для кривой нужен --scaling");
        if (!scaling) scaling = ChartScaling::Range;  // the eye diagram has its own
    }
    return Parsed{Request{*input, *output, *format, *layout, *scaling}, 0};
}

// Everything but the last word on an error nobody expected, which main keeps.
int Run(int argc, char** argv) {
    const Parsed parsed = ParseCommandLine(argc, argv);
    if (!parsed.Drawing) return parsed.Status;
    const Request& request = *parsed.Drawing;

    // The window after a resize: the client area filled with the background, then
    // the chart.
    const ClientSize size = ChartClientSize;
    // The whole client rectangle is filled before the chart is drawn, so the chart paints over the
    // window background.
    DrawingImage image(request.Format, size.Width, size.Height, clBtnFace);
    image.Canvas().FillRect(Rect(0, 0, size.Width, size.Height));
    // A failed open is only recorded here. The drawing still runs on the stream, giving the
    // axes-only image the help text describes.
    NumberInputStream stream{std::filesystem::path(request.Input)};
    const bool opened = stream.State() != StreamState::Failed;
    const std::string name = std::filesystem::path(request.Input).filename().string();
    const std::optional<std::string> fault =
        DrawCatching([&] { DrawChart(stream, request.Layout, request.Scaling, image.Canvas(), name); });

    int status = 0;
    // The window shows a file that does not open as bare axes without a word, and so
    // does the image; on a command line, though, that is most likely a wrong name.
    if (!opened) {
        // The message goes straight to standard error with the reason from the stream. The image
        // is still saved below.
        std::fprintf(stderr, "quellin-chart: не удается открыть файл \"%s\" (%s); на рисунке только оси\n",
                     request.Input.c_str(), stream.OpenFailureReason().c_str());
        status = ExitFault;
    }
    // A drawing fault is reported but does not stop the save, so the image keeps whatever was
    // drawn before the fault.
    if (fault) {
        Reporter().ShowError(*fault);
        status = ExitFault;
    }
    // A save failure is caught here so that it becomes status 1 after any earlier messages,
    // instead of reaching main. The document title is the input's file name without its folder.
    try {
        const QString title =
            QString::fromStdString(std::filesystem::path(request.Input).filename().string());
        image.Save(request.Output, title);
    } catch (const std::exception& error) {
        Reporter().ShowError(ErrorText(error));
        status = ExitFault;
    }
    return status;
}

}  // namespace

// Last resort for an exception that escapes Run. A standard exception is reported with its text,
// any other with an empty message, and both end with status 1.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        Reporter().ShowError(ErrorText(error));
    } catch (...) {
        Reporter().ShowError("");
    }
    return ExitFault;
}
