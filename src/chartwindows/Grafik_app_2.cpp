/*
 * The TForm3 chart window. Paint and resize both end in DrawChart, which draws through chart_, so
 * a fault is shown once for each state of the file.
 */
#include "chartwindows/Grafik_app_2.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("График S э.с."));
    SetOuterGeometry(290, 503, 870, 640);
    SetFrameButtons(false);
    OnPaint = [this](TObject* sender) { FormPaint(sender); };
    OnResize = [this](TObject* sender) { FormResize(sender); };
}

void TForm3::FormPaint(TObject* /*Sender*/) { DrawChart(); }

void TForm3::FormResize(TObject* /*Sender*/) {
    // Filling first leaves nothing of an earlier drawing under the new one.
    Canvas().FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
    DrawChart();
}

void TForm3::DrawChart() { chart_.Draw(Canvas()); }
