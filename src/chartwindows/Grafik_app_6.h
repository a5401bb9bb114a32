#pragma once

#include "charts/ChartWindowDrawing.h"
#include "chartwindows/ChartImageCommands.h"
#include "platform/Forms.h"

// The eye diagram of the equalised signal, "output_app_4_gddia.txt".
class TForm10 : public TForm {
public:
    explicit TForm10(QWidget* owner = nullptr);

    // Draws over the background the platform has erased.
    void FormPaint(TObject* Sender);
    // Clears the whole client area with the canvas's brush, then draws.
    void FormResize(TObject* Sender);
    void DrawChart();

private:
    ChartWindowDrawing chart_{charts::Form10Chart};
    // The context menu and shortcuts that save or copy the chart.
    ChartImageCommands imageCommands_{*this, chart_};
};

extern TForm10* Form10;
