#pragma once
// The common dialogs of the component library (open file, save file, font) and the
// questions the program asks. Each runs through the dialog service in force: the
// application's runs them modally; tests install one that answers, so no test ever
// waits on a dialog.

#include <QFont>
#include <QString>
#include <QStringList>
#include <string>

#include "core/Canvas.h"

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
    std::string GetFileName() const { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

    // Runs the dialog through the dialog service; true if the user confirmed.
    bool Execute();
    // A save dialog (true) or an open dialog.
    virtual bool Saving() const = 0;

private:
    QString filter_;
    int filterIndex_ = 1;
    std::string fileName_;
};

// Asks for a file to open; the file need not exist.
class TOpenDialog : public TFileDialog {
public:
    bool Saving() const override { return false; }
};

// Asks for a file to save to; replacing an existing file asks nothing.
class TSaveDialog : public TFileDialog {
public:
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

    // Runs the dialog through the dialog service; true if the user confirmed.
    bool Execute();

private:
    QFont font_;
    TColor color_ = clBlack;
};

// A question in a box: a text and its answers as buttons.
struct TQuestion {
    enum class Kind { Warning, Question };
    Kind Icon = Kind::Question;
    QString Title;
    QString Text;
    QStringList Buttons;    // left to right
    int DefaultButton = 0;  // the answer of the Enter key
    int EscapeButton = -1;  // the answer of Esc and of the frame's close button
};

// How the program asks the user. The application's service runs Qt's modal dialogs
// and boxes, over the active window.
class DialogService {
public:
    virtual ~DialogService() = default;
    // Fills in the dialog's file name and filter index; true if the user confirmed.
    virtual bool RunFileDialog(TFileDialog& dialog) = 0;
    // Fills in the dialog's font and colour; true if the user confirmed.
    virtual bool RunFontDialog(TFontDialog& dialog) = 0;
    // The index of the button chosen; EscapeButton when the box was closed otherwise.
    virtual int Ask(const TQuestion& question) = 0;
};

// The service in force: the modal one until another is installed.
DialogService& Dialogs();
// Installs a service (nullptr restores the modal one) and returns the previous one,
// nullptr for the modal one.
DialogService* SetDialogs(DialogService* service);

// Installs a service for the lifetime of a scope, e.g. a test.
class ScopedDialogs {
public:
    explicit ScopedDialogs(DialogService& service) : previous_(SetDialogs(&service)) {}
    ~ScopedDialogs() { SetDialogs(previous_); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    DialogService* previous_;
};
