/*
 * Builds one result pane for the main window and the result windows. Callers choose only its name,
 * vertical position and text colour; everything else is fixed here.
 */
#include "app/ResultPane.h"

#include <QFont>

TMemo* CreateResultPane(QWidget* parent, const char* name, int top, TColor color) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(13);
    auto* pane = new TMemo(parent, font);
    pane->setObjectName(QString::fromLatin1(name));
    pane->SetBounds(0, top, 1273, 420);
    pane->SetTextColor(color);
    pane->SetScrollBars(false, false);
    pane->SetWordWrap(true);
    return pane;
}
