#pragma once

#include "charts/ChartWindowDrawing.h"
#include "chartwindows/ChartImageCommands.h"
#include "platform/Forms.h"

// The curve chart of the noise deviation sweep, "output_app_2_cdn.txt".
class TForm6 : public TForm {
public:
    explicit TForm6(QWidget* owner = nullptr);

    // Draws over the background the platform has erased.
    void FormPaint(TObject* Sender);
    // Clears the whole client area with the canvas's brush, then draws.
    void FormResize(TObject* Sender);
    void DrawChart();

private:
    ChartWindowDrawing chart_{charts::Form6Chart};
    // The context menu and shortcuts that save or copy the chart.
    ChartImageCommands imageCommands_{*this, chart_};
};

extern TForm6* Form6;
