#pragma once
// Windows and the application object of the component library the program was
// written for, rebuilt on Qt Widgets. Every event the layer hands to program code
// (menu and button clicks, paints, resizes) runs through TApplication::HandleEvent,
// so an error escaping a handler is shown in the standard error box and the
// message loop goes on.

#include <QMainWindow>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Canvas.h"
#include "core/FrameMetrics.h"
#include "core/RasterCanvas.h"

class QFont;
class QRegion;
class QString;
class QTranslator;

using TObject = QObject;

// A window's stored size is its outer frame (FrameMetrics.h); what the program
// draws on and places controls in is the client area inside it. Qt draws the frame
// and the caption itself (or, under the offscreen platform, not at all), so the Qt
// window is sized to the outer size minus border and caption: its own size is the
// client size plus the menu bar, which Qt places inside the window just as the
// original places it inside the frame.

class TClientArea;
class QtReporter;

// A top-level window: caption, stored geometry, a client area for controls and a
// canvas for drawing. Hidden until Show; closing a secondary window only hides it.
class TForm : public QMainWindow {
public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    void SetCaption(const QString& caption);
    QString Caption() const;
    // Outer frame geometry at 96 dpi; the Qt window gets the derived size at once.
    void SetOuterGeometry(int left, int top, int width, int height);
    int OuterLeft() const { return outerLeft_; }
    int OuterTop() const { return outerTop_; }
    int OuterWidth() const;
    int OuterHeight() const;
    // Close and minimise are always there; the maximise button is optional.
    void SetFrameButtons(bool maximize);
    bool HasMaximizeButton() const { return maximize_; }
    // Centred on the screen when first shown, whatever the stored position.
    void SetCentred(bool centred) { centred_ = centred; }
    bool Centred() const { return centred_; }
    // The window font; controls that take the window's font inherit it.
    void SetWindowFont(const QFont& font);

    // The client area: the parent of the window's controls, placed at fixed pixels.
    QWidget* Client();
    int ClientWidth() const;
    int ClientHeight() const;
    // Resizes the window so that its client area is width x height.
    void SetClientSize(int width, int height);

    // Visible and brought to the front. The first show places the window at its
    // stored position, or centres it; a frame that would then reach past the
    // available area of its screen is moved, and only then, just far enough to be
    // seen whole (FitFrameInArea). A window that is visible already is painted
    // anew, as a window that comes to the front is.
    void Show();
    // The main window's close ends the application; any other window only hides.
    void Close();
    // Runs `prepare` when the window is first shown, just before it is (at once when
    // it has been shown already): what only a shown window needs, such as its menus,
    // is made then and not at start-up, when twelve windows are made and most are
    // never shown.
    void WhenFirstShown(std::function<void()> prepare);
    bool IsMainForm() const;

    // The client area's drawing surface: an image the size of the client area,
    // copied to the screen at every paint. It is made, cleared to clBtnFace, when
    // first needed (the first resize handler or paint of the window, or a call
    // here), so a window that is never shown never holds one.
    TCanvas& Canvas();
    const RasterCanvas& CanvasImage() const { return Image(); }

    // Paint: whenever the window or a part of it is exposed (shown, restored,
    // uncovered, brought to the front), the platform erases that part of the client
    // image to clBtnFace, runs OnPaint with the canvas clipped to it and copies the
    // image to the screen. Qt by itself would show its retained image instead, so an
    // expose is turned into a paint of the exposed region. Resize: the image takes
    // the new size, cleared to clBtnFace, then OnResize runs unclipped; a paint
    // follows as Qt sends it. An error escaping either handler during a real event
    // is reported just after the event completes, so no modal box ever opens inside
    // a paint or resize event.
    std::function<void(TObject*)> OnPaint;
    std::function<void(TObject*)> OnResize;
    // Asked before the window closes (by Close or the frame's close button); false
    // keeps it open, and for the main window keeps the application running. An
    // error escaping it is reported and counts as false.
    std::function<bool()> OnCloseQuery;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TClientArea;
    void ClientResized(int width, int height);
    void ClientPainted(const QRegion& region);
    // Marks the part of the client area inside `windowRegion` (window coordinates)
    // for a paint.
    void RepaintExposed(const QRegion& windowRegion);
    static void RunReportingLater(const std::function<void()>& handler);
    int MenuHeight() const;
    // The first show's place: stored or centred, then kept on the screen.
    void PlaceOnScreen();
    RasterCanvas& Image() const;

    TClientArea* client_ = nullptr;
    mutable std::optional<RasterCanvas> canvas_;
    bool clientResized_ = false;
    int outerLeft_ = 0;
    int outerTop_ = 0;
    bool maximize_ = true;
    bool centred_ = false;
    bool shownOnce_ = false;
    bool prepared_ = false;
    std::vector<std::function<void()>> preparations_;
};

// The application object: owns every window for the whole run, knows the main
// window and runs the message loop. A QApplication must exist before it.
class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The classic look, Qt's own dialogs and boxes in Russian (where Qt's
    // translations are installed), the message-box reporter (unless a reporter is
    // installed already, as tests do), and a loop that ends only with the main
    // window.
    void Initialize();

    // Constructs T owned by the application and stores it in ref; the first form
    // created becomes the main form. Forms are destroyed in reverse creation order
    // when the application object goes, and their references are reset then.
    template <class T>
    void CreateForm(T*& ref) {
        auto form = std::make_unique<T>(nullptr);
        T* raw = form.get();
        Adopt(std::move(form), [&ref] { ref = nullptr; });
        ref = raw;
    }

    // Shows the main form and runs the loop until the main form closes.
    int Run();
    // Ends the loop (the main form's close); the other windows are hidden with it.
    void Terminate();
    bool Terminated() const { return terminated_; }

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().form.get(); }
    // The forms in creation order.
    std::vector<TForm*> Forms() const;

    // The standard error box, through Reporter().ShowError.
    static void ShowException(const std::exception& error);
    // The default handling of an error in an event handler: runs the handler; an
    // error escaping it (any std::exception; anything else with an empty message)
    // is shown by ShowException, the rest of the handler is skipped, and the call
    // returns normally so the message loop goes on.
    static void HandleEvent(const std::function<void()>& handler);

private:
    struct OwnedForm {
        std::unique_ptr<TForm> form;
        std::function<void()> resetReference;
    };
    void Adopt(std::unique_ptr<TForm> form, std::function<void()> resetReference);

    std::vector<OwnedForm> forms_;
    std::unique_ptr<QtReporter> reporter_;
    std::unique_ptr<QTranslator> translator_;
    bool reporterInstalled_ = false;
    bool terminated_ = false;
    bool running_ = false;
};

// The application object in force; set while a TApplication exists.
extern TApplication* Application;
