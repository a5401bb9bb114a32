#include "app/Grafik_app_9.h"

#include "app/ResultPane.h"

TForm9* Form9 = nullptr;

TForm9::TForm9(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("Оптимизация корректирующего усилителя"));
    SetOuterGeometry(258, 144, 870, 863);

    // The 24-pixel band above the upper pane stays empty.
    Memo1 = CreateResultPane(Client(), "Memo1", 24, UpperPaneColor);
    Memo2 = CreateResultPane(Client(), "Memo2", 444, LowerPaneColor);
}
