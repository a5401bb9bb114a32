#pragma once

#include "charts/ChartWindowDrawing.h"
#include "chartwindows/ChartImageCommands.h"
#include "platform/Forms.h"

// The curve chart of the intersymbol interference probability density, "output_app_6_gcpw.txt".
class TForm11 : public TForm {
public:
    explicit TForm11(QWidget* owner = nullptr);

    // Draws over the background the platform has erased.
    void FormPaint(TObject* Sender);
    // Clears the whole client area with the canvas's brush, then draws.
    void FormResize(TObject* Sender);
    void DrawChart();

private:
    ChartWindowDrawing chart_{charts::Form11Chart};
    // The context menu and shortcuts that save or copy the chart.
    ChartImageCommands imageCommands_{*this, chart_};
};

extern TForm11* Form11;
