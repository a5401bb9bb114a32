/*
 * Builds the probability density result window with a fixed caption, position and 16-pixel Times
 * New Roman font. The upper pane sits at 24 and the lower one at 444, directly below the upper
 * pane's 420 pixels.
 */
#include "app/Grafik_app_8.h"

#include <QFont>

#include "app/ResultPane.h"

TForm8* Form8 = nullptr;

TForm8::TForm8(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("Распределение плотности вероятности"));
    SetOuterGeometry(347, 300, 870, 846);
    QFont windowFont(QStringLiteral("Times New Roman"));
    windowFont.setPixelSize(16);
    SetWindowFont(windowFont);

    // The 24-pixel band above the upper pane stays empty.
    Memo1 = CreateResultPane(Client(), "Memo1", 24, UpperPaneColor);
    Memo2 = CreateResultPane(Client(), "Memo2", 444, LowerPaneColor);
}
