// The about window: its text read once from "Text_ins.txt" when it is created,
// and the error, naming the file and the working directory, when it cannot be.

#include <QAbstractButton>
#include <QDir>
#include <QKeyEvent>
#include <QtTest>
#include <fstream>
#include <memory>
#include <string>

#include "auxwin/Text.h"
#include "core/Errors.h"
#include "platform/Forms.h"
#include "support/FileBytes.h"
#include "support/GuiTestSupport.h"
#include "support/HostileFiles.h"

namespace {

using testsupport::WriteBytes;
// Wraps a std::string's bytes unchanged, so QCOMPARE compares byte for byte and prints both sides
// alike.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }
}  // namespace

// Each test gets a fresh session; cleanup fails the test if a modal window was left open.
class AboutWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testsupport::WindowTestSession> session_;

private slots:
    void init() { session_ = std::make_unique<testsupport::WindowTestSession>(); }

    // Finish is read before the session is reset; a non-empty result names the modal window left
    // open.
    void cleanup() {
        const QString modal = session_->Finish();
        session_.reset();
        QVERIFY2(modal.isEmpty(), qPrintable(modal));
    }

    // The expected column is the UTF-8 pane text for the bytes written: CR LF pairs come back as
    // LF, and an empty file gives an empty pane.
    void TheTextIsReadOnceWhenTheWindowIsCreated_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Windows-1251 with CR LF")
            << QByteArray("\xCC\xEE\xE4\xE5\xEB\xE8\xF0\xEE\xE2\xE0\xED\xE8\xE5\r\n\r\nQuellin\r\n")
            << Bytes("Моделирование\n\nQuellin\n");
        QTest::newRow("empty file gives an empty window") << QByteArray() << QByteArray();
    }
    void TheTextIsReadOnceWhenTheWindowIsCreated() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        // Written before CreateForm, since the window reads the file at creation.
        WriteBytes("Text_ins.txt", bytes.toStdString());
        Application->CreateForm(Form5);
        TForm5* about = Form5;
        // Creation alone does not show the window.
        QVERIFY(!about->isVisible());

        // A later change to the file shows only after the next start; what the
        // user types stays while the program runs.
        WriteBytes("Text_ins.txt", "changed\r\n");
        // Shown after the file was changed, yet the pane must hold the text read at creation, so
        // Show does not read the file again.
        about->Show();
        QCOMPARE(Bytes(about->Memo1->Text()), expected);
        // One typed character changes the pane. Closing and showing again must keep it, which
        // shows that neither Close nor Show reloads the text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
        QApplication::sendEvent(about->Memo1, &press);
        const std::string typed = about->Memo1->Text();
        about->Close();
        about->Show();
        QCOMPARE(about->Memo1->Text(), typed);
        QVERIFY(session_->Errors().empty());
    }

    void TheWindowHasOnePaneReachingBelowItsBottomEdge() {
        WriteBytes("Text_ins.txt", "Quellin\r\n");
        Application->CreateForm(Form5);
        QCOMPARE(Form5->Caption(), QStringLiteral("О программе \"Моделирование Quellin\""));
        QCOMPARE(Form5->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(Form5->font().pixelSize(), 11);
        QVERIFY(Form5->menuWidget() == nullptr);
        // No menu and no buttons; the single memo is the whole window.
        QVERIFY(Form5->findChildren<QAbstractButton*>().isEmpty());
        QCOMPARE(Form5->findChildren<TMemo*>().size(), qsizetype{1});

        TMemo* pane = Form5->Memo1;
        // 857 by 700 at the origin; the next check shows its bottom lies at or past the client
        // height.
        QCOMPARE(pane->geometry(), QRect(0, 0, 857, 700));
        QVERIFY(pane->geometry().bottom() >= Form5->ClientHeight());  // the window clips it
        QCOMPARE(pane->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(pane->font().pixelSize(), 12);
        QVERIFY(pane->TextColor() == clBlack);
        // With both scroll bars off and the pane taller than the client area, text past the bottom
        // edge cannot be scrolled to.
        QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // The pane accepts typing, which the read-once test relies on.
        QVERIFY(!pane->isReadOnly());
    }

    void MissingTextNamesTheFileAndTheWorkingDirectory() {
        try {
            // No Text_ins.txt exists here, so CreateForm must throw; reaching QFAIL means it
            // returned normally.
            Application->CreateForm(Form5);
            QFAIL("no error raised");
        } catch (const EFOpenError& error) {
            // The exact message: the file in quotes, the working directory in quotes, then the
            // reason after a colon.
            const QString expected =
                QStringLiteral("Не удается открыть файл \"Text_ins.txt\" в рабочей папке \"") +
                QDir::currentPath() + QStringLiteral("\": файл не найден");
            QCOMPARE(QString::fromStdString(error.Message()), expected);
        }
        // A failed creation leaves Form5 null and registers no form with the application.
        QVERIFY(Form5 == nullptr);
        QVERIFY(Application->Forms().empty());
    }

    // A FIFO under the about text's name stops start-up at once, as a missing file does.
    void FifoInPlaceOfTheTextStopsStartUpAtOnce() {
        // Puts a FIFO where the text file would be, so a plain open for reading could wait for a
        // writer.
        testsupport::MakeHostile("Text_ins.txt", testsupport::Hostile::Fifo);
        // Guards the creation below against blocking, under this label.
        const testsupport::BlockWatchdog watchdog("the about window with a FIFO");
        try {
            Application->CreateForm(Form5);
            QFAIL("no error raised");
        } catch (const EFOpenError& error) {
            // Only the reason at the end is fixed; the message is printed if it differs.
            QVERIFY2(QString::fromStdString(error.Message())
                         .endsWith(QStringLiteral(": не является обычным файлом")),
                     error.Message().c_str());
        }
        // As with a missing file, the failed creation leaves Form5 null.
        QVERIFY(Form5 == nullptr);
    }
};

QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
