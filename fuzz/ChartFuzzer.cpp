// libFuzzer target for the chart windows' drawing: arbitrary bytes as a chart data
// file, drawn as each of the seven windows draws its file, onto the raster canvas of
// a window's client area. Besides memory errors and undefined behaviour it checks
// that a drawing leaves only the background, blue and red on the canvas (every
// colour it draws with, and, now and then, every pixel), and that the only errors
// that escape are the documented faults of a drawing.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "charts/ChartDrawing.h"
#include "core/Errors.h"
#include "core/RasterCanvas.h"
#include "textdata/NumberStream.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "ChartFuzzer: %s\n", what);
        std::abort();
    }
}

// The seven windows' layouts and scalings.
struct Member {
    ChartLayout Layout;
    ChartScaling Scaling;
};
constexpr Member Members[] = {
    {ChartLayout::Curve, ChartScaling::ShiftedRange},
    {ChartLayout::Curve, ChartScaling::Direct},
    {ChartLayout::Curve, ChartScaling::Range},
    {ChartLayout::EyeDiagram, ChartScaling::Range},
};

// Passes the drawing on to the raster canvas and checks the colours it draws with.
class ColourCheckingCanvas : public TCanvas {
public:
    explicit ColourCheckingCanvas(RasterCanvas& target) : target_(target) {}
    void MoveTo(std::int32_t x, std::int32_t y) override { target_.MoveTo(x, y); }
    void LineTo(std::int32_t x, std::int32_t y) override { target_.LineTo(x, y); }
    void FillRect(const TRect& rect) override { target_.FillRect(rect); }
    void SetPenColor(TColor color) override {
        Check(color == clBlue || color == clRed, "a pen colour that no drawing uses");
        target_.SetPenColor(color);
    }

private:
    RasterCanvas& target_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static RasterCanvas canvas(ChartClientSize.Width, ChartClientSize.Height, clBtnFace);
    static std::uint64_t runs = 0;
    canvas.Reset(ChartClientSize.Width, ChartClientSize.Height, clBtnFace);
    ColourCheckingCanvas checking(canvas);
    for (const Member& member : Members) {
        NumberInputStream stream(BytesSource(bytes));
        try {
            DrawChart(stream, member.Layout, member.Scaling, checking, "fuzz.txt");
        } catch (const EMathError&) {
        } catch (const EIntError&) {
        } catch (...) {
            Check(false, "an error other than a drawing's fault escaped");
        }
    }
    // The pixels themselves, a costly look, now and then.
    if (runs++ % 64 == 0) {
        const std::uint32_t allowed[] = {RasterCanvas::PixelValue(clBtnFace),
                                         RasterCanvas::PixelValue(clBlue), RasterCanvas::PixelValue(clRed)};
        const std::uint32_t* pixels = canvas.Pixels();
        const std::size_t count =
            static_cast<std::size_t>(canvas.Width()) * static_cast<std::size_t>(canvas.Height());
        bool only = true;
        for (std::size_t i = 0; i < count; ++i)
            only = only && (pixels[i] == allowed[0] || pixels[i] == allowed[1] || pixels[i] == allowed[2]);
        Check(only, "a colour that no drawing uses");
    }
    return 0;
}
