#include "platform/StdCtrls.h"

#include <unistd.h>

#include <QApplication>
#include <QPalette>
#include <QProgressDialog>
#include <QTextDocument>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "core/Errors.h"
#include "core/FileAccess.h"
#include "platform/WholeFiles.h"
#include "textdata/Cp1251.h"

namespace {
// A text pane cannot hold a zero byte; it shows as the visible symbol for NUL and
// is written back as a zero byte.
constexpr char16_t VisibleNul = 0x2400;

// A load bigger than this shows that it is working: Qt lays such a text out for
// half a second or more, and the window does not answer meanwhile.
constexpr std::uint64_t SlowLoadBytes = 4u << 20;

constexpr std::size_t ReadChunkBytes = 1u << 20;

// Whole mebibytes, rounded up, as a size is spoken of.
std::string Mebibytes(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " МБ"; }

[[noreturn]] void ThrowTooLarge(const std::string& fileName, std::uint64_t size) {
    throw EFOpenError(fileName, "файл слишком велик для окна: " + Mebibytes(size) +
                                    ", а окно принимает не больше " + Mebibytes(TMemo::TextLimitBytes));
}

// Pane text from file bytes, decoded straight from Windows-1251 to UTF-16: every
// CR LF, lone CR and lone LF becomes one line end, a zero byte the visible NUL.
// One character per byte at the most, so the text is made its full size at once and
// written in place.
class PaneTextDecoder {
public:
    explicit PaneTextDecoder(std::uint64_t expectedBytes) {
        text_.resize(static_cast<qsizetype>(expectedBytes));
        for (int byte = 0; byte < 256; ++byte)
            table_[byte] = static_cast<char16_t>(Cp1251Character(static_cast<unsigned char>(byte)));
        table_[0] = VisibleNul;
    }
    void Add(const char* bytes, std::size_t count) {
        // A file that grew while it was read needs more room than it had.
        if (length_ + static_cast<qsizetype>(count) > text_.size())
            text_.resize(length_ + static_cast<qsizetype>(count));
        char16_t* out = reinterpret_cast<char16_t*>(text_.data()) + length_;
        char16_t* const start = out;
        for (std::size_t i = 0; i < count; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == '\n') {
                if (!afterCr_) *out++ = u'\n';
                afterCr_ = false;
            } else if (byte == '\r') {
                *out++ = u'\n';
                afterCr_ = true;
            } else {
                *out++ = table_[byte];
                afterCr_ = false;
            }
        }
        length_ += out - start;
    }
    QString Take() {
        text_.truncate(length_);
        return std::move(text_);
    }

private:
    char16_t table_[256];
    QString text_;
    qsizetype length_ = 0;
    bool afterCr_ = false;
};

// The whole file as pane text; throws EFOpenError when it cannot be opened or
// read, is no regular file, or holds more than the pane takes.
QString ReadPaneText(const std::string& fileName) {
    const OpenedFile file = OpenForReading(fileName);
    if (file.Error != 0) throw EFOpenError(fileName, FileErrorReason(file.Error));
    if (file.Size > TMemo::TextLimitBytes) ThrowTooLarge(fileName, file.Size);
    PaneTextDecoder decoder(file.Size);
    std::unique_ptr<char[]> chunk(new char[ReadChunkBytes]);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t count = ReadSome(file.Descriptor.Get(), chunk.get(), ReadChunkBytes);
        if (count < 0) throw EFOpenError(fileName, FileErrorReason(errno != 0 ? errno : EIO));
        if (count == 0) break;
        total += static_cast<std::uint64_t>(count);
        // The file may grow while it is read; it is no more taken for that.
        if (total > TMemo::TextLimitBytes) ThrowTooLarge(fileName, total);
        decoder.Add(chunk.get(), static_cast<std::size_t>(count));
    }
    return decoder.Take();
}

// While a slow load runs: a note saying what is being loaded, and the busy cursor.
// The event loop does not run meanwhile, so the note is painted once, at the start.
class SlowLoadNote {
public:
    SlowLoadNote(QWidget* pane, const std::string& fileName, std::uint64_t bytes) {
        if (bytes < SlowLoadBytes) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        note_ = std::make_unique<QProgressDialog>(pane->window());
        note_->setObjectName(QStringLiteral("paneLoadNote"));
        note_->setWindowTitle(QStringLiteral("Загрузка"));
        note_->setLabelText(
            QStringLiteral("Загрузка файла \"%1\" (%2)…")
                .arg(QString::fromStdString(fileName), QString::fromStdString(Mebibytes(bytes))));
        note_->setCancelButton(nullptr);
        note_->setRange(0, 0);
        note_->setMinimumDuration(0);
        note_->setWindowModality(Qt::ApplicationModal);
        note_->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~SlowLoadNote() {
        if (!note_) return;
        note_->hide();
        QApplication::restoreOverrideCursor();
    }
    SlowLoadNote(const SlowLoadNote&) = delete;
    SlowLoadNote& operator=(const SlowLoadNote&) = delete;

private:
    std::unique_ptr<QProgressDialog> note_;
};

// The file's size when it opens as a regular file, else 0 (no note then: the
// load fails at once).
std::uint64_t FileSizeForNote(const std::string& fileName) {
    const OpenedFile probe = OpenForReading(fileName);
    return probe.Error == 0 ? probe.Size : 0;
}

// The pane's text exactly as held, blocks joined by '\n'. Qt's plain-text view of
// a document turns no-break spaces into plain blanks, which would change byte 0xA0
// of a file that is only opened and saved again.
QString HeldText(const QPlainTextEdit& pane) {
    QString text = pane.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    return text;
}

// Calls `visit` with each character of the text (surrogate pairs joined) and its
// position; a lone surrogate is a character the code page cannot have.
template <class Visit>
void ForEachCharacter(const QString& text, Visit&& visit) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        visit(c);
    }
}

int ByteOf(char32_t c) { return c == VisibleNul ? 0 : Cp1251Byte(c); }

// File bytes from pane text: each line followed by CR LF; an empty last line
// (the text ends in a line end, or is empty) is not a line of its own. A character
// the code page lacks becomes '?'.
std::string BytesFromPaneText(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) + 2);
    ForEachCharacter(text, [&bytes](char32_t c) {
        if (c == u'\n') {
            bytes += "\r\n";
            return;
        }
        const int byte = ByteOf(c);
        bytes += byte >= 0 ? static_cast<char>(byte) : '?';
    });
    if (!bytes.ends_with("\r\n") && !bytes.empty()) bytes += "\r\n";
    return bytes;
}
}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    SetScrollBars(false, false);
}

TMemo::TMemo(QWidget* parent, const QFont& font) : TMemo(nullptr) {
    setFont(font);
    setParent(parent);
}

void TMemo::LoadFromFile(std::string_view fileName) {
    const std::string name(fileName);
    const SlowLoadNote note(this, name, FileSizeForNote(name));
    // Decoded whole first: a file that cannot be read leaves the text as it was.
    QString text = ReadPaneText(name);
    waiting_.reset();
    setPlainText(text);
}

void TMemo::LoadFromFileAtFirstShow(std::string_view fileName) {
    std::string name(fileName);
    QString text;
    {
        const SlowLoadNote note(this, name, FileSizeForNote(name));
        text = ReadPaneText(name);
    }
    waiting_ = WaitingText{std::move(name), std::move(text)};
}

void TMemo::showEvent(QShowEvent* event) {
    if (waiting_) {
        // Laying out a long text is the slow half of a load; it gets the note too.
        WaitingText waiting = std::move(*waiting_);
        waiting_.reset();
        const SlowLoadNote note(this, waiting.FileName, static_cast<std::uint64_t>(waiting.Text.size()));
        setPlainText(waiting.Text);
    }
    QPlainTextEdit::showEvent(event);
}

void TMemo::Clear() {
    waiting_.reset();
    clear();
}

std::u32string TMemo::UnencodableCharacters(std::size_t most) const {
    std::u32string found;
    ForEachCharacter(HeldText(*this), [&found, most](char32_t c) {
        if (c == u'\n' || ByteOf(c) >= 0 || found.size() >= most) return;
        if (found.find(c) == std::u32string::npos) found += c;
    });
    return found;
}

void TMemo::SaveToFile(std::string_view fileName) const {
    WriteWholeFile(std::string(fileName), BytesFromPaneText(HeldText(*this)));
}

std::string TMemo::Text() const { return HeldText(*this).toStdString(); }

void TMemo::SetText(std::string_view utf8Text) {
    waiting_.reset();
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
