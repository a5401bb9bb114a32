/*
 * The TForm2 chart window. Paint and resize both end in DrawChart, which draws through chart_, so
 * a fault is shown once for each state of the file.
 */
#include "chartwindows/Grafik_app_1.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("График G и.п."));
    SetOuterGeometry(255, 308, 870, 640);
    SetFrameButtons(false);
    OnPaint = [this](TObject* sender) { FormPaint(sender); };
    OnResize = [this](TObject* sender) { FormResize(sender); };
}

void TForm2::FormPaint(TObject* /*Sender*/) { DrawChart(); }

void TForm2::FormResize(TObject* /*Sender*/) {
    // Filling first leaves nothing of an earlier drawing under the new one.
    Canvas().FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    DrawChart();
}

void TForm2::DrawChart() { chart_.Draw(Canvas()); }
