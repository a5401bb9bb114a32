#include "platform/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyleFactory>
#include <QTranslator>
#include <QWindow>
#include <algorithm>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/Reporter.h"
#include "platform/QtReporter.h"

TApplication* Application = nullptr;

namespace {
QColor ToQColor(TColor color) { return QColor(color.Red, color.Green, color.Blue); }

// The classic Windows colour scheme, so every window has the button-face background.
QPalette ClassicPalette() {
    QPalette palette;
    const QColor face = ToQColor(clBtnFace);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, face);
    palette.setColor(QPalette::Mid, QColor(128, 128, 128));
    palette.setColor(QPalette::Dark, QColor(128, 128, 128));
    palette.setColor(QPalette::Shadow, QColor(64, 64, 64));
    palette.setColor(QPalette::Highlight, QColor(10, 36, 106));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// The default window font of the original: MS Sans Serif, 11 pixels.
QFont DefaultWindowFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

// The exposed part of a window. Qt 6 deprecates this accessor in favour of paint
// events, but a paint event is exactly what Qt does not send for an expose it can
// serve from its retained image, and the region is what the expose is about.
QRegion ExposedRegion(const QExposeEvent& event) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return event.region();
    QT_WARNING_POP
}

std::vector<TRect> RectsOf(const QRegion& region) {
    std::vector<TRect> rects;
    for (const QRect& r : region) rects.push_back(Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    return rects;
}

QImage ImageOf(const RasterCanvas& canvas) {
    return QImage(reinterpret_cast<const uchar*>(canvas.Pixels()), canvas.Width(), canvas.Height(),
                  static_cast<qsizetype>(canvas.Width()) * 4, QImage::Format_RGB32);
}
}  // namespace

// The client area of a form: parent of its controls, and the widget that shows
// the form's canvas.
class TClientArea : public QWidget {
public:
    explicit TClientArea(TForm* form) : QWidget(form), form_(form) {
        setAutoFillBackground(false);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        form_->ClientPainted(event->region());
        QPainter painter(this);
        painter.drawImage(0, 0, ImageOf(form_->Image()));
    }
    void resizeEvent(QResizeEvent*) override { form_->ClientResized(width(), height()); }

private:
    TForm* form_;
};

TForm::TForm(QWidget* owner) : QMainWindow(owner) {
    client_ = new TClientArea(this);
    setCentralWidget(client_);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(palette);
    setFont(DefaultWindowFont());
    SetFrameButtons(true);
    // The windows live for the whole run; closing one must never delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
}

TForm::~TForm() = default;

void TForm::SetCaption(const QString& caption) { setWindowTitle(caption); }

QString TForm::Caption() const { return windowTitle(); }

void TForm::SetOuterGeometry(int left, int top, int width, int height) {
    outerLeft_ = left;
    outerTop_ = top;
    move(left, top);
    resize(std::max(0, width - 2 * SizeableFrameWidth),
           std::max(0, height - 2 * SizeableFrameWidth - CaptionHeight));
    if (canvas_) canvas_->Reset(ClientWidth(), ClientHeight(), clBtnFace);
}

int TForm::OuterWidth() const { return width() + 2 * SizeableFrameWidth; }

int TForm::OuterHeight() const { return height() + 2 * SizeableFrameWidth + CaptionHeight; }

void TForm::SetFrameButtons(bool maximize) {
    maximize_ = maximize;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                            Qt::WindowCloseButtonHint;
    if (maximize) flags |= Qt::WindowMaximizeButtonHint;
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible) show();
}

void TForm::SetWindowFont(const QFont& font) { setFont(font); }

QWidget* TForm::Client() { return client_; }

int TForm::MenuHeight() const {
    const QMenuBar* bar = qobject_cast<const QMenuBar*>(menuWidget());
    return bar ? MenuBarHeight : 0;
}

int TForm::ClientWidth() const { return width(); }

int TForm::ClientHeight() const { return std::max(0, height() - MenuHeight()); }

void TForm::SetClientSize(int width, int height) { resize(width, height + MenuHeight()); }

void TForm::Show() {
    if (!shownOnce_) {
        shownOnce_ = true;
        PlaceOnScreen();
    }
    const bool wasVisible = isVisible();
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // The offscreen platform has no stacking order and says so on every call.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        raise();
        activateWindow();
    }
    if (wasVisible) client_->update();
}

// The stored places were made for one screen of the original's time; on a smaller
// one, or beside the panels of a desktop, a window could open with its lower part
// or its caption out of reach.
void TForm::PlaceOnScreen() {
    const QScreen* screen = centred_ ? nullptr : QGuiApplication::screenAt(pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QPoint place = pos();
    if (centred_) {
        const QRect whole = screen->geometry();
        place = QPoint(whole.left() + (whole.width() - OuterWidth()) / 2,
                       whole.top() + (whole.height() - OuterHeight()) / 2);
    }
    // The window manager's frame may be larger than the classic one; a window on
    // the screen already shows how large.
    QMargins margins;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowHandle()) margins = widget->windowHandle()->frameMargins();
        if (!margins.isNull()) break;
    }
    const int frameWidth = std::max(OuterWidth(), width() + margins.left() + margins.right());
    const int frameHeight = std::max(OuterHeight(), height() + margins.top() + margins.bottom());
    const QRect area = screen->availableGeometry();
    const TRect frame =
        FitFrameInArea(Rect(place.x(), place.y(), place.x() + frameWidth, place.y() + frameHeight),
                       Rect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height()));
    place = QPoint(frame.Left, frame.Top);
    if (place != pos()) move(place);
    const int narrower = frameWidth - (frame.Right - frame.Left);
    const int lower = frameHeight - (frame.Bottom - frame.Top);
    if (narrower > 0 || lower > 0) resize(width() - narrower, height() - lower);
}

void TForm::WhenFirstShown(std::function<void()> prepare) {
    if (prepared_) {
        prepare();
    } else {
        preparations_.push_back(std::move(prepare));
    }
}

void TForm::showEvent(QShowEvent* event) {
    if (!prepared_) {
        prepared_ = true;
        for (const std::function<void()>& prepare : preparations_) prepare();
        preparations_.clear();
    }
    QMainWindow::showEvent(event);
    // The native window exists from the first show on; installing twice is harmless.
    if (QWindow* window = windowHandle()) window->installEventFilter(this);
}

void TForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Not every platform sends an expose when a window comes back from the task bar.
    if (event->type() == QEvent::WindowStateChange &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized) && !isMinimized()) {
        client_->update();
    }
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        RepaintExposed(ExposedRegion(*static_cast<QExposeEvent*>(event)));
    }
    return QMainWindow::eventFilter(watched, event);
}

// Marked before Qt handles the expose itself, which then paints the marked part
// before it puts the window on the screen.
void TForm::RepaintExposed(const QRegion& windowRegion) {
    const QRegion clientPart = windowRegion.translated(-client_->pos()) & client_->rect();
    if (!clientPart.isEmpty()) client_->update(clientPart);
}

void TForm::Close() { close(); }

bool TForm::IsMainForm() const { return Application && Application->MainForm() == this; }

void TForm::closeEvent(QCloseEvent* event) {
    if (OnCloseQuery) {
        bool canClose = false;
        TApplication::HandleEvent([this, &canClose] { canClose = OnCloseQuery(); });
        if (!canClose) {
            event->ignore();
            return;
        }
    }
    event->accept();
    if (IsMainForm()) Application->Terminate();
}

TCanvas& TForm::Canvas() { return Image(); }

// Twelve windows are made at start-up and most are never shown; a full image for
// each would be most of the start-up's time and memory. Made when first needed,
// the image has the size it would have had all along: the client area's size as
// of its last resize event, or before the first one the stored geometry's.
RasterCanvas& TForm::Image() const {
    if (!canvas_) {
        if (clientResized_) {
            canvas_.emplace(client_->width(), client_->height(), clBtnFace);
        } else {
            canvas_.emplace(ClientWidth(), ClientHeight(), clBtnFace);
        }
    }
    return *canvas_;
}

void TForm::ClientPainted(const QRegion& region) {
    RasterCanvas& canvas = Image();
    canvas.SetClip(RectsOf(region));
    canvas.SetBrushColor(clBtnFace);
    canvas.FillRect(Rect(0, 0, canvas.Width(), canvas.Height()));
    if (OnPaint) RunReportingLater([this] { OnPaint(this); });
    canvas.ClearClip();
}

// A window without a resize handler gets its image at its first paint.
void TForm::ClientResized(int width, int height) {
    clientResized_ = true;
    if (canvas_) canvas_->Reset(width, height, clBtnFace);
    if (OnResize) RunReportingLater([this] { OnResize(this); });
}

// A modal box opened inside a paint would paint this window again while it is still
// being painted, and one opened inside the resize that comes with the first show
// would stand on the screen before the window it speaks of. So an error escaping
// the handler is reported once the event is done, by the same default handling.
void TForm::RunReportingLater(const std::function<void()>& handler) {
    std::string message;
    try {
        handler();
        return;
    } catch (const std::exception& error) {
        message = ErrorText(error);
    } catch (...) {
    }
    QMetaObject::invokeMethod(
        qApp, [message] { TApplication::ShowException(Exception(message)); }, Qt::QueuedConnection);
}

TApplication::TApplication() { Application = this; }

TApplication::~TApplication() {
    // Later forms may refer to earlier ones, never the other way round.
    while (!forms_.empty()) {
        OwnedForm owned = std::move(forms_.back());
        forms_.pop_back();
        owned.form.reset();
        if (owned.resetReference) owned.resetReference();
    }
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
    if (reporterInstalled_ && &Reporter() == reporter_.get()) SetReporter(nullptr);
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
    QApplication::setPalette(ClassicPalette());
    QApplication::setQuitOnLastWindowClosed(false);
    // The program speaks Russian whatever the desktop's language, and so did the
    // standard dialogs of the system it was written for: their texts, and the sizes,
    // dates and file types they show. (The number streams never consult a locale.)
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    if (!translator_) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral("qtbase_ru"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(translator.get())) {
            translator_ = std::move(translator);
        }
    }
    if (!reporter_) reporter_ = std::make_unique<QtReporter>();
    // A reporter installed before (a test's capturing one) stays in force.
    ErrorReporter* previous = SetReporter(reporter_.get());
    if (previous) {
        SetReporter(previous);
    } else {
        reporterInstalled_ = true;
    }
}

void TApplication::Adopt(std::unique_ptr<TForm> form, std::function<void()> resetReference) {
    forms_.push_back(OwnedForm{std::move(form), std::move(resetReference)});
}

std::vector<TForm*> TApplication::Forms() const {
    std::vector<TForm*> result;
    result.reserve(forms_.size());
    for (const OwnedForm& owned : forms_) result.push_back(owned.form.get());
    return result;
}

int TApplication::Run() {
    TForm* mainForm = MainForm();
    if (!mainForm || terminated_) return 0;
    mainForm->Show();
    if (terminated_) return 0;
    running_ = true;
    const int exitCode = QApplication::exec();
    running_ = false;
    return exitCode;
}

void TApplication::Terminate() {
    terminated_ = true;
    for (const OwnedForm& owned : forms_) owned.form->hide();
    // Outside Run there is no loop to end; exit() would make the next local loop
    // (a modal box, a test's wait) return at once.
    if (running_) QCoreApplication::exit(0);
}

void TApplication::ShowException(const std::exception& error) { Reporter().ShowError(ErrorText(error)); }

void TApplication::HandleEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception(""));
    }
}
