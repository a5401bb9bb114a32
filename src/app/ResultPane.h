#pragma once
// The result panes of the main window and of the two-pane result windows.

#include "core/Canvas.h"
#include "platform/StdCtrls.h"

// Text colours of the upper and lower result panes.
inline constexpr TColor UpperPaneColor = clBlue;
inline constexpr TColor LowerPaneColor = clGreen;

// A result pane: 1273 x 420 at (0, top), far wider than its window, which clips it;
// Times New Roman 13 px, no scroll bars, wrapped at its own width, editable.
TMemo* CreateResultPane(QWidget* parent, const char* name, int top, TColor color);
