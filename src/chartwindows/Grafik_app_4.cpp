/*
 * The TForm7 chart window, set with SetCentred. Paint and resize both end in DrawChart, which
 * draws through chart_, so a fault is shown once for each file state.
 */
#include "chartwindows/Grafik_app_4.h"

TForm7* Form7 = nullptr;

TForm7::TForm7(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("Функция плотности вероятности распределения импульсной помехи"));
    SetOuterGeometry(473, 385, 870, 640);
    SetCentred(true);
    OnPaint = [this](TObject* sender) { FormPaint(sender); };
    OnResize = [this](TObject* sender) { FormResize(sender); };
}

void TForm7::FormPaint(TObject* /*Sender*/) { DrawChart(); }

void TForm7::FormResize(TObject* /*Sender*/) {
    // Filling first leaves nothing of an earlier drawing under the new one.
    Canvas().FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    DrawChart();
}

void TForm7::DrawChart() { chart_.Draw(Canvas()); }
