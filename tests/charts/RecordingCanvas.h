#pragma once
// A canvas that writes down every call, so a test can compare the exact sequence of
// moves, pen colours, lines and fills a drawing makes.

#include <string>
#include <vector>

#include "core/Canvas.h"

class RecordingCanvas : public TCanvas {
public:
    void MoveTo(std::int32_t x, std::int32_t y) override { Calls.push_back(Point("MoveTo", x, y)); }
    void LineTo(std::int32_t x, std::int32_t y) override { Calls.push_back(Point("LineTo", x, y)); }
    void FillRect(const TRect& r) override {
        Calls.push_back("FillRect(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                        std::to_string(r.Right) + "," + std::to_string(r.Bottom) + ")");
    }
    void SetPenColor(TColor color) override { Calls.push_back("Pen(" + ColorName(color) + ")"); }

    static std::string ColorName(TColor color) {
        if (color == clBlue) return "blue";
        if (color == clRed) return "red";
        return std::to_string(color.Red) + "/" + std::to_string(color.Green) + "/" +
               std::to_string(color.Blue);
    }

    std::vector<std::string> Calls;

private:
    static std::string Point(const char* what, std::int32_t x, std::int32_t y) {
        return std::string(what) + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
};
