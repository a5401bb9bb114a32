// Start-up with and without the about text, run through the real window set, and
// the data editor's question when the main window ends the application.

#include <QDir>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <fstream>
#include <memory>
#include <string>

#include "app/Quellin_1.h"
#include "auxwin/Edit.h"
#include "auxwin/Text.h"
#include "chartwindows/Grafik_app_3.h"
#include "chartwindows/Grafik_app_5.h"
#include "core/Errors.h"
#include "platform/Forms.h"
#include "support/FileBytes.h"
#include "support/GuiTestSupport.h"

namespace {

using testsupport::WriteBytes;
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// "О программе Quellin" in Windows-1251.
const std::string AboutBytes = "\xCE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE5 Quellin\r\n";
}  // namespace

// Each test gets a fresh session from init. cleanup fails the test if the session reports a modal
// window still open, or if Form1, Form5 or Form6 still point at a form after the session is gone.
class StartupTest : public QObject {
    Q_OBJECT

private:
    // Created anew in init and destroyed in cleanup, so collected errors and scripted answers
    // never carry over from one test to the next.
    std::unique_ptr<testsupport::WindowTestSession> session_;

    // Messages the program reported through its error handling, in the order raised; the tests
    // check both how many there are and their text.
    std::vector<std::string>& Errors() { return session_->Errors(); }

private slots:
    void init() { session_ = std::make_unique<testsupport::WindowTestSession>(); }

    void cleanup() {
        // Finish is taken while the session still exists. A non-empty result names a modal window
        // left open, and it becomes the failure message below.
        const QString modal = session_->Finish();
        session_.reset();
        // Checked after the session is reset, so the form pointers are seen as the session's end
        // leaves them.
        QVERIFY(Form1 == nullptr && Form5 == nullptr && Form6 == nullptr);
        QVERIFY2(modal.isEmpty(), qPrintable(modal));
    }

    // The top-level handler of the entry point reports the error once and the
    // program returns 0; the main window is never shown.
    void WithoutTheAboutTextStartUpStopsAtTheAboutWindow() {
        // No Text_ins.txt is written here, so creating the about window fails during start-up, and
        // the exit code is still 0.
        QCOMPARE(RunQuellin(), 0);
        // Exactly one message: the failure is reported once by the top-level handler, not again by
        // each level it passes through.
        QCOMPARE(Errors().size(), std::size_t{1});
        const QString message = QString::fromStdString(Errors().front());
        // The file name and the working directory each appear in double quotes; the directory is
        // as QDir::currentPath gives it.
        QVERIFY2(message.contains(QStringLiteral("\"Text_ins.txt\"")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("\"") + QDir::currentPath() + QStringLiteral("\"")),
                 qPrintable(message));

        // The windows before the about window exist, none after it.
        QVERIFY(Form1 && Form4);
        // Nine forms exist because the window set is created in order and stops at the about
        // window; with the text present, the next test finds twelve.
        QCOMPARE(Application->Forms().size(), std::size_t{9});
        QVERIFY(Form5 == nullptr);
        QVERIFY(Form12 == nullptr);
        QVERIFY(Form6 == nullptr);
        // Start-up ends before any form is shown, so none of the nine is visible.
        for (TForm* form : Application->Forms()) QVERIFY(!form->isVisible());
    }

    // Two rows: the Windows-1251 text with CR LF, expected back as UTF-8 with LF, and an empty
    // file, expected as an empty pane.
    void WithTheAboutTextTheProgramStartsAndReadsItOnce_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("about text") << Bytes(AboutBytes) << Bytes("О программе Quellin\n");
        QTest::newRow("empty about text") << QByteArray() << QByteArray();
    }
    void WithTheAboutTextTheProgramStartsAndReadsItOnce() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        // Written before CreateWindowSet because the about window reads the file when it is
        // created, not when it is shown.
        WriteBytes("Text_ins.txt", bytes.toStdString());
        CreateWindowSet();
        // With the text present, all twelve forms exist, the about window Form5 and the later
        // Form12 and Form6 among them.
        QCOMPARE(Application->Forms().size(), std::size_t{12});
        QVERIFY(Form12 && Form6);
        // Read at start: a change made afterwards never shows.
        WriteBytes("Text_ins.txt", "changed at once\r\n");

        // These are filled inside the timer callback and checked after Run returns; a QVERIFY
        // inside the lambda would only return from the lambda.
        bool mainShown = false;
        bool aboutHiddenAtStart = false;
        std::string aboutShown;
        std::string aboutShownAgain;
        bool endedByExit = false;
        // A zero delay runs the script as soon as the loop started by Application->Run below
        // begins handling events.
        QTimer::singleShot(0, [&] {
            mainShown = Form1->isVisible();
            aboutHiddenAtStart = !Form5->isVisible();
            // The click is expected to show Form5. If it does not, "(hidden)" is recorded so the
            // comparison below fails with a readable value.
            Form1->N16->Click();
            aboutShown = Form5->isVisible() ? Form5->Memo1->Text() : "(hidden)";
            // The file changes again between the two showings, so the second showing must still
            // match what was read at start.
            WriteBytes("Text_ins.txt", "changed\r\n");
            Form5->Close();
            Form1->N16->Click();
            aboutShownAgain = Form5->isVisible() ? Form5->Memo1->Text() : "(hidden)";
            Form1->N17->Click();  // "           Выход"
            // Terminated is read before the extra Terminate call. That call only lets Run return
            // when the menu item did not end the application, and endedByExit then fails the test.
            endedByExit = Application->Terminated();
            if (!endedByExit) Application->Terminate();
        });
        // Run returns only once the application is terminated, with exit code 0 either way.
        QCOMPARE(Application->Run(), 0);
        QVERIFY(endedByExit);
        QVERIFY(mainShown);
        QVERIFY(aboutHiddenAtStart);
        QCOMPARE(Bytes(aboutShown), expected);
        QCOMPARE(Bytes(aboutShownAgain), expected);
        QVERIFY(Errors().empty());
    }

    // The main window asks the data editor before the application ends.
    void EndingWithUnsavedEditorTextAsks_data() {
        // One row ends by the menu item, the other by closing the native window as the frame's
        // button does.
        QTest::addColumn<bool>("frameButton");
        QTest::newRow("Выход") << false;
        QTest::newRow("frame close button") << true;
    }
    void EndingWithUnsavedEditorTextAsks() {
        QFETCH(bool, frameButton);
        WriteBytes("Text_ins.txt", AboutBytes);
        CreateWindowSet();
        // CreateWindowSet must have connected the main window's close query; without it neither
        // way of ending would reach the editor.
        QVERIFY(Form1->OnCloseQuery);
        int asked = 0;
        // Starts as Cancel so the first attempt to end is refused, then becomes Discard for the
        // second attempt.
        TForm4::SaveAnswer answer = TForm4::SaveAnswer::Cancel;
        // Stands in for the question box: each question is counted and answered with the current
        // value of answer, captured by reference.
        session_->Dialogs().Answer = [&](const TQuestion&) {
            ++asked;
            return static_cast<int>(answer);
        };
        const auto end = [frameButton] {
            if (frameButton) {
                Form1->windowHandle()->close();
            } else {
                Form1->N17->Click();
            }
        };

        bool runningAfterCancel = false;
        bool endedByDiscard = false;
        QTimer::singleShot(0, [&] {
            Form1->N19->Click();  // the editor, "Загрузить"
            // One typed character leaves the editor with unsaved text, which is what makes ending
            // ask at all.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
            QApplication::sendEvent(Form4->Memo1, &press);
            end();
            // After Cancel the application must not be terminated, and the main window must still
            // be visible.
            runningAfterCancel = !Application->Terminated() && Form1->isVisible();
            answer = TForm4::SaveAnswer::Discard;
            end();
            endedByDiscard = Application->Terminated();
            if (!endedByDiscard) Application->Terminate();
        });
        QCOMPARE(Application->Run(), 0);
        QVERIFY(runningAfterCancel);
        // Two questions, one for each attempt to end: the cancelled one and the discarded one.
        QCOMPARE(asked, 2);
        QVERIFY(endedByDiscard);
    }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
