// The vector canvas behind the SVG and PDF images: runs of lines kept as polylines
// with their integer points, fills as rectangles, the whole-image fill as the
// background; and the SVG document written from it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/VectorCanvas.h"

namespace {

using ::testing::ElementsAre;

// Each shape as text: "blue 5,500 5,0" or "fill 1,2,3,4 212/208/200".
std::vector<std::string> Shapes(const VectorCanvas& canvas) {
    std::vector<std::string> shapes;
    for (const VectorCanvas::Shape& shape : canvas.Shapes()) {
        if (const auto* fill = std::get_if<VectorCanvas::Fill>(&shape)) {
            const TRect& r = fill->Rect;
            shapes.push_back("fill " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                             std::to_string(r.Right) + "," + std::to_string(r.Bottom) + " " +
                             std::to_string(fill->Color.Red) + "/" + std::to_string(fill->Color.Green) + "/" +
                             std::to_string(fill->Color.Blue));
            continue;
        }
        const auto& polyline = std::get<VectorCanvas::Polyline>(shape);
        std::string text = polyline.Color == clBlue ? "blue" : polyline.Color == clRed ? "red" : "other";
        for (const TPoint& p : polyline.Points) text += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
        shapes.push_back(text);
    }
    return shapes;
}

// Lines go on in one polyline until a move, a change of pen or a fill; a line to
// the pen's own position draws nothing, as on the raster; points far off the image
// are kept as they are.
TEST(VectorCanvas, RunsOfLinesArePolylines) {
    VectorCanvas canvas(862, 613, clBtnFace);
    canvas.MoveTo(5, 500);
    canvas.SetPenColor(clBlue);
    canvas.LineTo(5, 0);
    canvas.MoveTo(5, 250);
    canvas.LineTo(800, 250);
    canvas.SetPenColor(clBlue);  // the same pen: the run goes on
    canvas.LineTo(800, 250);     // nowhere: nothing
    canvas.LineTo(810, 260);
    canvas.SetPenColor(clRed);
    canvas.LineTo(0, -2000000000);
    canvas.LineTo(20, 240);
    canvas.SetBrushColor(clGreen);
    canvas.FillRect(Rect(-10, 600, 10, 700));  // only the part inside the image
    canvas.LineTo(30, 230);
    canvas.MoveTo(40, 40);
    canvas.LineTo(40, 40);                    // a move and a line to the same point: nothing
    canvas.FillRect(Rect(900, 0, 1000, 10));  // wholly outside: nothing
    EXPECT_THAT(Shapes(canvas), ElementsAre("blue 5,500 5,0", "blue 5,250 800,250 810,260",
                                            "red 810,260 0,-2000000000 20,240", "fill 0,600,10,613 0/128/0",
                                            "red 20,240 30,230"));
    EXPECT_EQ(canvas.Background(), clBtnFace);
}

// A fill over the whole image, as the resize of a window does before it draws,
// leaves nothing of what was drawn: it becomes the background.
TEST(VectorCanvas, FillOfTheWholeImageIsTheBackground) {
    VectorCanvas canvas(100, 50, clBtnFace);
    canvas.SetPenColor(clRed);
    canvas.LineTo(10, 10);
    canvas.SetBrushColor(clGreen);
    canvas.FillRect(Rect(-5, -5, 200, 200));
    EXPECT_TRUE(canvas.Shapes().empty());
    EXPECT_EQ(canvas.Background(), clGreen);
    canvas.LineTo(20, 10);  // the fill ended the run: a new polyline from (10, 10)
    EXPECT_THAT(Shapes(canvas), ElementsAre("red 10,10 20,10"));
}

// The whole document: the size of the canvas, the background, the shapes in order,
// polylines in groups moved onto the pixel centres, a fill between them closing
// the group.
TEST(VectorCanvas, SvgDocument) {
    VectorCanvas canvas(862, 613, clBtnFace);
    canvas.MoveTo(5, 500);
    canvas.SetPenColor(clBlue);
    canvas.LineTo(5, 0);
    canvas.SetPenColor(clRed);
    canvas.LineTo(16, 2);
    canvas.LineTo(32, -16);
    canvas.SetBrushColor(clBlack);
    canvas.FillRect(Rect(1, 2, 4, 8));
    canvas.LineTo(40, 250);
    EXPECT_EQ(
        SvgOfDrawing(canvas),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"862\" height=\"613\" "
        "viewBox=\"0 0 862 613\" shape-rendering=\"crispEdges\">\n"
        "<rect width=\"862\" height=\"613\" fill=\"#d4d0c8\"/>\n"
        "<g transform=\"translate(0.5 0.5)\" fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\" "
        "stroke-linejoin=\"round\">\n"
        "<polyline stroke=\"#0000ff\" points=\"5,500 5,0\"/>\n"
        "<polyline stroke=\"#ff0000\" points=\"5,0 16,2 32,-16\"/>\n"
        "</g>\n"
        "<rect x=\"1\" y=\"2\" width=\"3\" height=\"6\" fill=\"#000000\"/>\n"
        "<g transform=\"translate(0.5 0.5)\" fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\" "
        "stroke-linejoin=\"round\">\n"
        "<polyline stroke=\"#ff0000\" points=\"32,-16 40,250\"/>\n"
        "</g>\n"
        "</svg>\n");
}

}  // namespace
