#pragma once
// What every chart window offers besides its chart: a context menu on the client
// area, and shortcuts, with "Сохранить как…" (Ctrl+S), which writes what the window
// shows into a PNG, SVG or PDF file, and "Копировать" (Ctrl+C), which puts it on the
// clipboard. What leaves the window is its client area as a resize draws it: the
// chart drawn afresh from its file into a canvas of the client area's size, so the
// PNG is pixel for pixel the window, and quellin-chart's image of the same file
// when the window has its stored size. SVG and PDF hold the same geometry as
// vectors (core/VectorCanvas.h).

#include <string>

#include "charts/ChartWindowDrawing.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Menus.h"

class ChartImageCommands {
public:
    // Attaches the menu to the form's client area when the form is first shown; the
    // commands draw `chart`.
    ChartImageCommands(TForm& form, ChartWindowDrawing& chart);
    ChartImageCommands(const ChartImageCommands&) = delete;
    ChartImageCommands& operator=(const ChartImageCommands&) = delete;

    // Null until the form is first shown.
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* SaveAs1 = nullptr;
    TMenuItem* Copy1 = nullptr;

    // Asks for a file (the chart file's name with the format's extension, in the
    // folder of the last save) and writes the image there whole, in the format of
    // the name's extension, or of the chosen filter when the name has none of the
    // three (the extension is then added). A file that cannot be written (a full
    // disk, no rights), or an image that cannot be made (a client area without
    // height or width), throws EFCreateError for the error box; the file is then
    // left as it was, or not made.
    void SaveAs1Click(TObject* Sender);
    // The image on the clipboard, as pixels and as SVG.
    void Copy1Click(TObject* Sender);

private:
    void CreateMenu();

    TForm& form_;
    ChartWindowDrawing& chart_;
    TSaveDialog dialog_;
    std::string folder_;
};
