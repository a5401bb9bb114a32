/*
 * The TForm6 chart window. Paint and resize both end in DrawChart, which draws through chart_, so
 * a fault is shown once for each file state.
 */
#include "chartwindows/Grafik_app_3.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("График Gш и.п."));
    SetOuterGeometry(788, 400, 870, 640);
    OnPaint = [this](TObject* sender) { FormPaint(sender); };
    OnResize = [this](TObject* sender) { FormResize(sender); };
}

void TForm6::FormPaint(TObject* /*Sender*/) { DrawChart(); }

void TForm6::FormResize(TObject* /*Sender*/) {
    // Filling first leaves nothing of an earlier drawing under the new one.
    Canvas().FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    DrawChart();
}

void TForm6::DrawChart() { chart_.Draw(Canvas()); }
