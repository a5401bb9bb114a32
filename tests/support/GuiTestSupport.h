#pragma once
// What every window test needs: a capturing reporter in force, and a watchdog
// that fails the test and closes any modal box or dialog that comes up, so no test
// can wait on a window nobody will close.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/Reporter.h"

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

// A fresh temporary working directory for the lifetime of the object; the
// previous working directory comes back when it goes.
class ScopedWorkingDirectory {
public:
    ScopedWorkingDirectory() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~ScopedWorkingDirectory() { QDir::setCurrent(previous_); }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;
    QString Path() const { return dir_.path(); }
    bool IsValid() const { return dir_.isValid(); }

private:
    QString previous_;
    QTemporaryDir dir_;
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

// Capturing reporter plus watchdog, installed for one test.
struct GuiTestGuard {
    CapturingReporter reporter;
    ScopedReporter scope{reporter};
    Watchdog watchdog;
};

// One window test's world, made in init() and ended in cleanup(): the guard, a
// temporary working directory and an initialised application object, torn down
// in the reverse order so every window goes before its working directory.
class WindowTestSession {
public:
    WindowTestSession() { Application->Initialize(); }
    bool HasWorkingDirectory() const { return workDir_.IsValid(); }
    QString WorkingDirectory() const { return workDir_.Path(); }
    std::vector<std::string>& Errors() { return guard_.reporter.Errors; }
    std::vector<std::string>& MathErrors() { return guard_.reporter.MathErrors; }

    // For tests that drive a real dialog or box themselves.
    void StopWatchdog() { guard_.watchdog.Stop(); }
    // The application goes, and its windows with it.
    void EndApplication() { application_.reset(); }

    // Ends the application. Returns what the watchdog had to close, empty when no
    // modal window came up.
    QString Finish() {
        EndApplication();
        if (!guard_.watchdog.Fired()) return QString();
        return QStringLiteral("a modal window came up: ") + guard_.watchdog.What();
    }

private:
    GuiTestGuard guard_;
    ScopedWorkingDirectory workDir_;
    std::unique_ptr<TApplication> application_ = std::make_unique<TApplication>();
};

}  // namespace testsupport
