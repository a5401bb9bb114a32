#include "app/ResultPane.h"

#include <QFont>

TMemo* CreateResultPane(QWidget* parent, const char* name, int top, TColor color) {
    auto* pane = new TMemo(parent);
    pane->setObjectName(QString::fromLatin1(name));
    pane->SetBounds(0, top, 1273, 420);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(13);
    pane->SetFont(font);
    pane->SetTextColor(color);
    pane->SetScrollBars(false, false);
    pane->SetWordWrap(true);
    return pane;
}
