#pragma once
// The standard controls of the component library: the multi-line text pane and
// the push button, placed at fixed pixel positions in a window's client area.

#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Canvas.h"
#include "platform/Forms.h"

// A multi-line, editable text pane whose text can be replaced by a whole file and
// written back to one. Files are Windows-1251 text; in the pane they are Unicode
// with '\n' line ends.
class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent);
    // A pane in its own font from the start. An empty pane lays out its one empty
    // line at once, in whatever font it has then; a pane made with the window's
    // font and given its own afterwards would load the window's font as well,
    // which costs start-up time in every window that is made hidden.
    TMemo(QWidget* parent, const QFont& font);

    // The largest file a pane takes: far beyond any result text, and still a text
    // Qt lays out in seconds and within a gigabyte of memory.
    static constexpr std::uint64_t TextLimitBytes = std::uint64_t{128} << 20;

    // Replaces the whole text by the file's (Windows-1251; CR LF, CR and LF all end
    // a line). A file that cannot be opened, that is no regular file (a FIFO, a
    // device, a folder: opening never waits) or that holds more than TextLimitBytes
    // throws EFOpenError naming it with a Russian reason (for a file too large, its
    // size and the limit) and leaves the text as it was; an empty file empties the
    // pane. A zero byte, which a text pane cannot hold, shows as U+2400 (the visible
    // symbol for NUL). A load of several mebibytes shows a note and the busy cursor
    // while it runs.
    void LoadFromFile(std::string_view fileName);
    // Reads the file now, with LoadFromFile's errors, and shows its text the first
    // time the pane is shown: a pane of a window that may never open lays out no
    // text at start-up. Until then the pane keeps the text it had; a later
    // LoadFromFile, SetText or Clear replaces the waiting text.
    void LoadFromFileAtFirstShow(std::string_view fileName);
    // Writes the text as Windows-1251, every line followed by CR LF (an empty
    // trailing line is not written, so a file of CR LF lines saves back unchanged);
    // a character the code page lacks is written '?'. The file is replaced only once
    // the whole text is written; a file that cannot be created or replaced throws
    // EFCreateError naming it and is left as it was.
    void SaveToFile(std::string_view fileName) const;
    // The first `most` different characters of the text that Windows-1251 lacks, in
    // the order they first stand; empty when the text saves without loss.
    std::u32string UnencodableCharacters(std::size_t most) const;

    void Clear();
    // The whole text as UTF-8 with '\n' line ends.
    std::string Text() const;
    void SetText(std::string_view utf8Text);

    // Scroll bars are always shown when enabled, as in the original control.
    void SetScrollBars(bool horizontal, bool vertical);
    // Long lines wrap at the pane's own width (the default).
    void SetWordWrap(bool wrap);
    void SetFont(const QFont& font) { setFont(font); }
    void SetTextColor(TColor color);
    TColor TextColor() const;
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct WaitingText {
        std::string FileName;
        QString Text;
    };
    std::optional<WaitingText> waiting_;
};

// A push button whose click runs OnClick under the error guard.
class TButton : public QPushButton {
    Q_OBJECT

public:
    TButton(QWidget* parent, const QString& caption);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    // What a click does, for tests and keyboard activation alike.
    void Click();

    std::function<void(TObject*)> OnClick;
};
