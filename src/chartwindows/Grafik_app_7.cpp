/*
 * The TForm11 chart window. Paint and resize both end in DrawChart, which draws through chart_, so
 * a fault is shown once for each state of the file.
 */
#include "chartwindows/Grafik_app_7.h"

TForm11* Form11 = nullptr;

TForm11::TForm11(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("Функция распределения плотности вероятности межсимвольной помехи"));
    SetOuterGeometry(329, 217, 870, 640);
    OnPaint = [this](TObject* sender) { FormPaint(sender); };
    OnResize = [this](TObject* sender) { FormResize(sender); };
}

void TForm11::FormPaint(TObject* /*Sender*/) { DrawChart(); }

void TForm11::FormResize(TObject* /*Sender*/) {
    // Filling first leaves nothing of an earlier drawing under the new one.
    Canvas().FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    DrawChart();
}

void TForm11::DrawChart() { chart_.Draw(Canvas()); }
