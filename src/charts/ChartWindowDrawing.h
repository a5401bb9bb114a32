#pragma once
// The drawing a chart window runs at each paint and resize: its member's chart on
// the window's canvas, with a fault reported once per state of the file. Plain C++
// with no Qt, so the windows stay thin and the behaviour is testable without them.

#include <string>

#include "charts/ChartDrawing.h"
#include "charts/ChartFaultMemo.h"

class ChartWindowDrawing {
public:
    explicit ChartWindowDrawing(const ChartMember& member) : member_(member) {}

    // Draws the member's chart. A fault propagates to the window's event guard, which
    // shows it, unless it was already shown for the file as it is now.
    void Draw(TCanvas& canvas) {
        memo_.Run(std::string(member_.FileName), [&] { DrawChartMember(member_, canvas); });
    }

    const ChartMember& Member() const { return member_; }

private:
    const ChartMember& member_;
    ChartFaultMemo memo_;
};
