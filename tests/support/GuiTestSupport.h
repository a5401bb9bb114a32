#pragma once
// What every window test needs: a capturing reporter and a scripted dialog service
// in force, a scratch working directory, and a watchdog that fails the test and
// closes any modal box or dialog that comes up, so no test can wait on a window
// nobody will close.

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Reporter.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "support/CapturingReporter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace testsupport {

// Closes every modal widget it sees and remembers that it had to.
class Watchdog {
public:
    Watchdog() {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
        timer_.start();
    }
    bool Fired() const { return fired_; }
    // For tests that drive a real dialog themselves.
    void Stop() { timer_.stop(); }
    QString What() const { return what_; }

private:
    void Check() {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            fired_ = true;
            what_ = modal->metaObject()->className() + QStringLiteral(" ") + modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            if (QApplication::activeModalWidget() == modal) break;
        }
    }

    QTimer timer_;
    bool fired_ = false;
    QString what_;
};

// Drives the first modal window that comes up, from inside its own loop, and
// closes any modal window still open afterwards, so a test never waits on one.
// Stands in for the watchdog in the tests that work the real boxes.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget*)> action) : action_(std::move(action)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }
    bool Drove() const { return drove_; }
    // A modal window the action did not close, closed here instead.
    bool LeftOpen() const { return leftOpen_; }

private:
    void Tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (!drove_) {
            drove_ = true;
            // The action may wait for the dialog, which runs this timer again.
            timer_.stop();
            action_(modal);
            timer_.start();
            return;
        }
        leftOpen_ = true;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }

    std::function<void(QWidget*)> action_;
    QTimer timer_;
    bool drove_ = false;
    bool leftOpen_ = false;
};

// The next control the Tab key reaches from a control (a pane's own viewport is
// no stop of its own).
inline QWidget* NextTabStop(QWidget* from) {
    QWidget* next = from->nextInFocusChain();
    while (next != from && (!(next->focusPolicy() & Qt::TabFocus) || from->isAncestorOf(next))) {
        next = next->nextInFocusChain();
    }
    return next;
}

// Capturing reporter, scripted dialogs and watchdog, installed for one test.
struct GuiTestGuard {
    CapturingReporter reporter;
    ScopedReporter scope{reporter};
    ScriptedDialogs dialogs;
    std::optional<ScopedDialogs> dialogScope{std::in_place, dialogs};
    Watchdog watchdog;
};

// One window test's world, made in init() and ended in cleanup(): the guard, a
// scratch working directory and an initialised application object, torn down in
// the reverse order so every window goes before its working directory.
class WindowTestSession {
public:
    WindowTestSession() { Application->Initialize(); }
    const std::filesystem::path& WorkingDirectory() const { return workDir_.Path(); }
    std::vector<std::string>& Errors() { return guard_.reporter.Errors; }
    std::vector<std::string>& MathErrors() { return guard_.reporter.MathErrors; }
    ScriptedDialogs& Dialogs() { return guard_.dialogs; }

    // For tests that drive a real dialog or box themselves: the modal dialogs come
    // back and the watchdog stops.
    void UseRealDialogs() {
        guard_.dialogScope.reset();
        guard_.watchdog.Stop();
    }
    // For tests that drive a real box themselves.
    void StopWatchdog() { guard_.watchdog.Stop(); }
    // The application goes, and its windows with it.
    void EndApplication() { application_.reset(); }

    // Ends the application. Returns what went wrong outside the test's own checks:
    // a modal window the watchdog had to close, or a dialog nobody scripted; empty
    // when nothing did.
    QString Finish() {
        EndApplication();
        if (guard_.dialogs.Unexpected > 0)
            return QStringLiteral("a dialog came up that the test did not answer");
        if (!guard_.watchdog.Fired()) return QString();
        return QStringLiteral("a modal window came up: ") + guard_.watchdog.What();
    }

private:
    GuiTestGuard guard_;
    TempDir workDir_;
    ScopedWorkingDirectory inWorkDir_{workDir_.Path()};
    std::unique_ptr<TApplication> application_ = std::make_unique<TApplication>();
};

}  // namespace testsupport
