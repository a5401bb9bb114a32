/*
 * The TForm10 eye-diagram window. Paint and resize both end in DrawChart, which draws through
 * chart_, so a fault is shown once for each file state.
 */
#include "chartwindows/Grafik_app_6.h"

TForm10* Form10 = nullptr;

TForm10::TForm10(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("График глаз-диаграммы"));
    SetOuterGeometry(310, 582, 870, 640);
    OnPaint = [this](TObject* sender) { FormPaint(sender); };
    OnResize = [this](TObject* sender) { FormResize(sender); };
}

void TForm10::FormPaint(TObject* /*Sender*/) { DrawChart(); }

void TForm10::FormResize(TObject* /*Sender*/) {
    // Filling first leaves nothing of an earlier drawing under the new one.
    Canvas().FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    DrawChart();
}

void TForm10::DrawChart() { chart_.Draw(Canvas()); }
