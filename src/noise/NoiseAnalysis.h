#pragma once
// The noise command: reads the noise inputs, computes the deviation sweep, writes
// the report, the deviation table, the text chart and the noise chart data file,
// then shows the table and the text chart.

#include <string>

// Where the command shows its results: the main window's two panes, or nothing
// at all for the headless tool.
class NoiseResultView {
public:
    virtual ~NoiseResultView() = default;
    // Pane load of the deviation table file into the upper pane.
    virtual void ShowDeviationTable(const std::string& fileName) = 0;
    // Pane load of the text chart file into the lower pane.
    virtual void ShowTextChart(const std::string& fileName) = 0;
};

// Runs the whole command in the current working directory. A floating-point
// fault or a bad input throws (an Exception subclass) after the four output files
// have been created; each file then keeps what was written before the fault.
void RunNoiseAnalysis(NoiseResultView& view);
