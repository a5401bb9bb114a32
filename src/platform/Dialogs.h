#pragma once
// The common dialogs of the component library: open file, save file and font.
// Each runs modally from Execute. Tests replace what Execute does through the
// class's ExecuteHook, so no test ever waits on a dialog.

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "platform/Canvas.h"

// The original filter syntax "Name|*.ext|Name2|*.a;*.b" as Qt name filters
// ("Name (*.ext)", "Name2 (*.a *.b)"). An entry with an empty name ends the list,
// as it does in the original dialogs.
QStringList ParseDialogFilter(const QString& filter);

// What the open and save dialogs share.
class TFileDialog {
public:
    virtual ~TFileDialog() = default;

    void SetFilter(const QString& filter) { filter_ = filter; }
    QString Filter() const { return filter_; }
    // 1-based index of the filter selected at first; after a confirmed Execute,
    // the filter the user had selected.
    void SetFilterIndex(int index) { filterIndex_ = index; }
    int FilterIndex() const { return filterIndex_; }
    // The chosen file name, UTF-8, as the user typed or picked it (no extension is
    // added).
    std::string FileName() const { return fileName_; }
    std::string GetFileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

    // Runs the dialog; true if the user confirmed.
    bool Execute();

protected:
    virtual bool Hooked(bool& result) = 0;
    virtual bool Saving() const = 0;

private:
    QString filter_;
    int filterIndex_ = 1;
    std::string fileName_;
};

// Asks for a file to open; the file need not exist.
class TOpenDialog : public TFileDialog {
public:
    // When set, Execute calls this instead of showing the dialog.
    static std::function<bool(TOpenDialog&)> ExecuteHook;

protected:
    bool Hooked(bool& result) override;
    bool Saving() const override { return false; }
};

// Asks for a file to save to; replacing an existing file asks nothing.
class TSaveDialog : public TFileDialog {
public:
    static std::function<bool(TSaveDialog&)> ExecuteHook;

protected:
    bool Hooked(bool& result) override;
    bool Saving() const override { return true; }
};

// Asks for a font and its colour; the dialog keeps the chosen font as its own.
// Besides Qt's font choice with strike-out and underline, the dialog offers the
// original's colour list among the effects and a Help button, which does
// nothing: the program has no help.
class TFontDialog {
public:
    void SetFont(const QFont& font) { font_ = font; }
    QFont Font() const { return font_; }
    // The font's colour, which QFont does not carry.
    void SetColor(TColor color) { color_ = color; }
    TColor Color() const { return color_; }

    bool Execute();

    static std::function<bool(TFontDialog&)> ExecuteHook;

private:
    QFont font_;
    TColor color_ = clBlack;
};
