/*
 * The TForm12 chart window. Paint and resize both end in DrawChart, which draws through chart_, so
 * a fault is shown once for each state of the file.
 */
#include "chartwindows/Grafik_app_5.h"

TForm12* Form12 = nullptr;

TForm12::TForm12(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("Корреляционная функция R к.ф."));
    SetOuterGeometry(269, 584, 870, 640);
    OnPaint = [this](TObject* sender) { FormPaint(sender); };
    OnResize = [this](TObject* sender) { FormResize(sender); };
}

void TForm12::FormPaint(TObject* /*Sender*/) { DrawChart(); }

void TForm12::FormResize(TObject* /*Sender*/) {
    // Filling first leaves nothing of an earlier drawing under the new one.
    Canvas().FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    DrawChart();
}

void TForm12::DrawChart() { chart_.Draw(Canvas()); }
