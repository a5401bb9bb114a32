#pragma once

#include "charts/ChartWindowDrawing.h"
#include "chartwindows/ChartImageCommands.h"
#include "platform/Forms.h"

// The curve chart of the energy spectrum of the line code, "output_app_5_gc.txt".
class TForm3 : public TForm {
public:
    explicit TForm3(QWidget* owner = nullptr);

    // Draws over the background the platform has erased.
    void FormPaint(TObject* Sender);
    // Clears the whole client area with the canvas's brush, then draws.
    void FormResize(TObject* Sender);
    void DrawChart();

private:
    ChartWindowDrawing chart_{charts::Form3Chart};
    // The context menu and shortcuts that save or copy the chart.
    ChartImageCommands imageCommands_{*this, chart_};
};

extern TForm3* Form3;
