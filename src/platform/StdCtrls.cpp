#include "platform/StdCtrls.h"

#include <QPalette>
#include <QTextDocument>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/Errors.h"
#include "platform/WholeFiles.h"
#include "textdata/Cp1251.h"

namespace {
// A text pane cannot hold a zero byte; it shows as the visible symbol for NUL and
// is written back as a zero byte.
constexpr char16_t VisibleNul = 0x2400;

std::string OpenFailureReason(int error) {
    switch (error) {
        case ENOENT:
            return "файл не найден";
        case EACCES:
        case EPERM:
            return "доступ запрещен";
        case EISDIR:
            return "это каталог";
        default:
            return std::strerror(error);
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file as bytes; throws EFOpenError when it cannot be opened or read.
std::string ReadWholeFile(const std::string& fileName) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
    if (!file) throw EFOpenError(fileName, OpenFailureReason(errno));
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, count);
        if (count < sizeof buffer) break;
    }
    if (std::ferror(file.get())) throw EFOpenError(fileName, OpenFailureReason(errno ? errno : EIO));
    return bytes;
}

// Pane text from file bytes: every CR LF, lone CR and lone LF becomes one line end.
QString PaneTextFromBytes(const std::string& bytes) {
    QString text = QString::fromStdString(Cp1251ToUtf8(bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text.replace(QChar(u'\0'), QChar(VisibleNul));
    return text;
}

// The pane's text exactly as held, blocks joined by '\n'. Qt's plain-text view of
// a document turns no-break spaces into plain blanks, which would change byte 0xA0
// of a file that is only opened and saved again.
QString HeldText(const QPlainTextEdit& pane) {
    QString text = pane.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    return text;
}

// File bytes from pane text: each line followed by CR LF; an empty last line
// (the text ends in a line end, or is empty) is not a line of its own.
std::string BytesFromPaneText(const QString& text) {
    QStringList lines = text.split(QChar(u'\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    std::string bytes;
    for (QString& line : lines) {
        line.replace(QChar(VisibleNul), QChar(u'\0'));
        bytes += Utf8ToCp1251(line.toStdString());
        bytes += "\r\n";
    }
    return bytes;
}
}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    SetScrollBars(false, false);
}

void TMemo::LoadFromFile(std::string_view fileName) {
    const std::string bytes = ReadWholeFile(std::string(fileName));
    setPlainText(PaneTextFromBytes(bytes));
}

void TMemo::SaveToFile(std::string_view fileName) const {
    WriteWholeFile(std::string(fileName), BytesFromPaneText(HeldText(*this)));
}

std::string TMemo::Text() const { return HeldText(*this).toStdString(); }

void TMemo::SetText(std::string_view utf8Text) {
    setPlainText(QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size())));
}

void TMemo::SetScrollBars(bool horizontal, bool vertical) {
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool wrap) {
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetTextColor(TColor color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, QColor(color.Red, color.Green, color.Blue));
    setPalette(palette);
}

TColor TMemo::TextColor() const {
    const QColor color = palette().color(QPalette::Text);
    return TColor{static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                  static_cast<std::uint8_t>(color.blue())};
}

TButton::TButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::Click() {
    if (OnClick) TApplication::HandleEvent([this] { OnClick(this); });
}
