// The Qt layer: error handling of event handlers, the text pane's file loads and
// saves, windows (geometry, show, close), menus, buttons and the dialog hooks.

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "core/Errors.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/QtReporter.h"
#include "platform/StdCtrls.h"
#include "support/FileBytes.h"
#include "support/GuiTestSupport.h"
#include "support/HostileFiles.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;
// Wraps the std::string's bytes unchanged, so QCOMPARE shows both sides as bytes.
QByteArray Utf8(const std::string& text) { return QByteArray::fromStdString(text); }

// A window with a menu bar, as the program's windows are built.
class MenuForm : public TForm {
public:
    MenuForm() {
        // The menu is created before the outer geometry is set, so the bar's height is taken out
        // of the client area (see the client-area test).
        Menu = new TMainMenu(this);
        SetOuterGeometry(100, 50, 759, 689);
    }
    TMainMenu* Menu;
};
}  // namespace

class PlatformWidgetsTest : public QObject {
    Q_OBJECT

private:
    // References handed to CreateForm must outlive the application, which resets them.
    TForm* mainRef_ = nullptr;
    TForm* secondaryRef_ = nullptr;
    // A fresh session is made in init and finished in cleanup for every test function.
    std::unique_ptr<testsupport::WindowTestSession> session_;

    // Returns the session's captured messages by reference, so a test can clear them between
    // steps.
    std::vector<std::string>& Errors() { return session_->Errors(); }

private slots:
    // QtTest calls init before each test function, so each test gets its own application and
    // reporter.
    void init() { session_ = std::make_unique<testsupport::WindowTestSession>(); }

    void cleanup() {
        // Finish returns a description of any modal window left open; an empty string means none.
        const QString modal = session_->Finish();
        // The session is destroyed before the check, because a failing QVERIFY2 returns at once
        // and would otherwise skip the teardown.
        session_.reset();
        QVERIFY2(modal.isEmpty(), qPrintable(modal));
    }

    // --- the default handling of an error in an event handler ---

    void HandleEventReportsTheMessageAndSkipsTheRestOfTheHandler_data() {
        // `kind` picks what the handler throws; 3 falls to the default and throws the int 42.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("expected");
        // An EFOpenError with an empty reason yields the quoted name with no reason after it.
        QTest::newRow("platform error") << 0 << Utf8("Не удается открыть файл \"x.txt\"");
        QTest::newRow("math error") << 1 << Utf8(EZeroDivide().Message());
        QTest::newRow("standard library error") << 2 << QByteArray("vector overrun");
        QTest::newRow("out of memory, said in Russian") << 4 << Utf8("Недостаточно памяти");
        // A thrown value that is no exception class is still reported once, with an empty message.
        QTest::newRow("anything else has an empty message") << 3 << QByteArray();
    }
    void HandleEventReportsTheMessageAndSkipsTheRestOfTheHandler() {
        QFETCH(int, kind);
        QFETCH(QByteArray, expected);
        bool reachedAfterThrow = false;
        bool returned = false;
        // HandleEvent runs the handler, catches whatever escapes it, reports one message and
        // returns normally.
        TApplication::HandleEvent([&] {
            switch (kind) {
                case 0:
                    throw EFOpenError("x.txt", "");
                case 1:
                    throw EZeroDivide();
                case 2:
                    throw std::out_of_range("vector overrun");
                case 4:
                    throw std::bad_alloc();
                default:
                    throw 42;
            }
            // Never reached; it only shows that the throw ended the handler.
            reachedAfterThrow = true;
        });
        // Reaching this line shows no exception escaped HandleEvent.
        returned = true;
        QVERIFY(returned);
        QVERIFY(!reachedAfterThrow);
        QCOMPARE(Errors().size(), std::size_t{1});
        QCOMPARE(Utf8(Errors().front()), expected);
    }

    void HandleEventRunsAHandlerThatSucceedsWithoutReport() {
        int runs = 0;
        TApplication::HandleEvent([&] { ++runs; });
        QCOMPARE(runs, 1);
        QVERIFY(Errors().empty());
    }

    // Qt's own dialogs and boxes (file and font dialogs, button texts) speak the
    // program's language.
    void InitializeMakesQtsOwnTextsRussian() {
        // Without Qt's Russian catalogue, translate would return the English text and the check
        // would fail for the wrong reason.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qtbase_ru.qm"))) {
            QSKIP("Qt's Russian translations are not installed");
        }
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        // A second application object starts from Qt's own texts again.
        session_->EndApplication();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    void InitializeKeepsAReporterInstalledBefore() {
        // init() installed the capturing reporter before Initialize.
        TApplication::ShowException(Exception("seen"));
        QCOMPARE(Errors().size(), std::size_t{1});
    }

    // --- text pane: pane load ---

    void LoadFromFileDecodesWindows1251AndLineEnds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        // The input bytes are Windows-1251, and the pane's text is compared as UTF-8.
        QTest::newRow("Cyrillic in Windows-1251")
            << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xA8\xB8") << Utf8("Привет, мир! Ёё");
        QTest::newRow("CR LF lines") << QByteArray("1\r\n2\r\n") << QByteArray("1\n2\n");
        // A lone CR counts as a line end, just like CR LF and LF.
        QTest::newRow("lone CR and lone LF") << QByteArray("a\rb\nc") << QByteArray("a\nb\nc");
        QTest::newRow("blank lines kept") << QByteArray("a\r\n\r\n\r\nb") << QByteArray("a\n\n\nb");
        // The zero byte becomes U+2400, the visible symbol for null, so the text after it is not
        // cut off.
        QTest::newRow("zero byte shown visibly, text after it kept")
            << QByteArray("a\0b", 3) << Utf8("a\u2400b");
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }
    void LoadFromFileDecodesWindows1251AndLineEnds() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        WriteBytes("pane.txt", bytes.toStdString());
        TMemo memo(nullptr);
        // Setting text first shows the load replaces the pane's text rather than appending to it.
        memo.SetText("old text");
        memo.LoadFromFile("pane.txt");
        QCOMPARE(Utf8(memo.Text()), expected);
        QVERIFY(Errors().empty());
    }

    void LoadFromFileOfAMissingFileThrowsNamingItAndKeepsTheText() {
        TMemo memo(nullptr);
        memo.SetText("kept");
        try {
            memo.LoadFromFile("output_app_missing.txt");
            QFAIL("no error raised");
        } catch (const EFOpenError& error) {
            // The message quotes the file name exactly as passed.
            QVERIFY(error.Message().find("\"output_app_missing.txt\"") != std::string::npos);
        }
        // A failed load leaves the pane's text unchanged.
        QCOMPARE(Utf8(memo.Text()), QByteArray("kept"));
    }

    // Whatever lies under the name instead of a file (a FIFO nobody writes, a folder,
    // a device, a socket), and a file larger than a pane takes: the load ends at once
    // with the open-file error and its reason, and the pane keeps its text.
    void LoadFromFileRefusesWhatIsNoFileAtOnce_data() {
        // `kind` is a testsupport::Hostile cast to int; -1 selects the oversized file row.
        QTest::addColumn<int>("kind");  // a testsupport::Hostile, or -1 for the huge file
        QTest::addColumn<QByteArray>("reason");
        for (const testsupport::HostileCase& c : testsupport::HostileCases())
            QTest::newRow(c.Name) << static_cast<int>(c.Kind) << QByteArray(c.Reason);
        QTest::newRow("a file of 129 MiB, larger than a pane takes")
            << -1 << Utf8("файл слишком велик для окна: 129 МБ, а окно принимает не больше 128 МБ");
    }
    void LoadFromFileRefusesWhatIsNoFileAtOnce() {
        QFETCH(int, kind);
        QFETCH(QByteArray, reason);
        if (kind < 0) {
            // A sparse file one MiB over the limit has that size without writing its blocks; the
            // row's text shows the limit as 128 MB.
            testsupport::MakeSparseFile("pane.txt", TMemo::TextLimitBytes + (1u << 20));
        } else {
            testsupport::MakeHostile("pane.txt", static_cast<testsupport::Hostile>(kind));
        }
        TMemo memo(nullptr);
        memo.SetText("kept");
        // A FIFO with no writer would block an ordinary open for reading, yet the load must end at
        // once.
        const testsupport::BlockWatchdog watchdog("a pane load");
        try {
            memo.LoadFromFile("pane.txt");
            QFAIL("no error raised");
        } catch (const EFOpenError& error) {
            // The message is the fixed open-error text with the quoted name, a colon and the
            // reason.
            QCOMPARE(QByteArray::fromStdString(error.Message()),
                     Utf8("Не удается открыть файл \"pane.txt\": ") + reason);
        }
        QCOMPARE(Utf8(memo.Text()), QByteArray("kept"));
    }

    // A load that takes a while says what it is loading; the note goes with the load.
    void LargeLoadShowsANoteWhileItRuns() {
        // 5 MiB of text is enough for the load to show its note, and the label reports the size as
        // 5 МБ.
        WriteBytes("big.txt", std::string(5u << 20, 'x'));
        TMemo memo(nullptr);
        QString shown;
        // A zero-time timer fires only when events are processed, so it sees the note only if the
        // load runs events while the note is visible; it records the label of the visible
        // paneLoadNote dialog.
        QTimer::singleShot(0, [&shown] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QStringLiteral("paneLoadNote") && widget->isVisible())
                    shown = static_cast<QProgressDialog*>(widget)->labelText();
        });
        memo.LoadFromFile("big.txt");
        QCOMPARE(shown, QStringLiteral("Загрузка файла \"big.txt\" (5 МБ)…"));
        QCOMPARE(memo.toPlainText().size(), qsizetype{5} << 20);
        // After the load, no paneLoadNote stays visible and no override cursor is left.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(widget->objectName() != QStringLiteral("paneLoadNote") || !widget->isVisible());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // A pane of a window made hidden: the file is read (and its errors raised) at
    // once, the text reaches the pane when the window first shows, unless something
    // has replaced the text meanwhile.
    void LoadAtFirstShowReadsNowAndShowsTheTextWithTheWindow_data() {
        // `before` is what is done to the pane between the deferred load and the first show.
        QTest::addColumn<QByteArray>("before");  // done to the pane before the first show
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("nothing: the file as it was when read") << QByteArray() << QByteArray("first\n");
        QTest::newRow("SetText wins") << QByteArray("set") << QByteArray("typed");
        QTest::newRow("Clear wins") << QByteArray("clear") << QByteArray();
        QTest::newRow("LoadFromFile wins") << QByteArray("load") << QByteArray("later\n");
    }
    void LoadAtFirstShowReadsNowAndShowsTheTextWithTheWindow() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, shown);
        WriteBytes("pane.txt", "first\r\n");
        WriteBytes("later.txt", "later\r\n");
        TForm form;
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(13);
        auto* memo = new TMemo(form.Client(), font);
        memo->SetText("old");
        // The file is read now, and the pane still shows "old" until the window first shows.
        memo->LoadFromFileAtFirstShow("pane.txt");
        QCOMPARE(Utf8(memo->Text()), QByteArray("old"));
        // Rewriting the file after the call shows that the text shown is what was read at the
        // call, not what is on disk at show time.
        WriteBytes("pane.txt", "changed\r\n");
        if (before == "set") memo->SetText("typed");
        if (before == "clear") memo->Clear();
        if (before == "load") memo->LoadFromFile("later.txt");
        form.Show();
        QVERIFY(memo->isVisible());
        QVERIFY(memo->parentWidget() == form.Client());
        // The pane keeps the font passed to its constructor.
        QCOMPARE(memo->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(memo->font().pixelSize(), 13);
        QCOMPARE(Utf8(memo->Text()), shown);
        // Shown again, the pane keeps what it holds now.
        memo->SetText("edited");
        // Closing and showing again does not reapply the deferred text; it went in at the first
        // show only.
        form.Close();
        form.Show();
        QCOMPARE(Utf8(memo->Text()), QByteArray("edited"));
    }

    void LoadAtFirstShowOfAMissingFileThrowsAndLeavesNothingWaiting() {
        TForm form;
        auto* memo = new TMemo(form.Client());
        memo->SetText("kept");
        // The missing file throws at the call, so nothing waits and the first show keeps "kept".
        QVERIFY_THROWS_EXCEPTION(EFOpenError, memo->LoadFromFileAtFirstShow("output_app_missing.txt"));
        form.Show();
        QCOMPARE(Utf8(memo->Text()), QByteArray("kept"));
    }

    // What a save would have to write as '?': the first few different characters.
    void UnencodableCharactersAreFoundInOrder() {
        TMemo memo(nullptr);
        // € and № exist in the code page. Ω is listed once, though it appears twice, and the rest
        // follow in order of first appearance. The limit counts distinct characters, so 2 stops
        // after Ω and 日.
        memo.SetText("€ 100 Ω, 日本 Ω № \xF0\x9F\x93\x88 z");
        QCOMPARE(memo.UnencodableCharacters(10), std::u32string(U"Ω日本\U0001F4C8"));
        QCOMPARE(memo.UnencodableCharacters(2), std::u32string(U"Ω日"));
        // Every character here is in Windows-1251, so nothing is reported.
        memo.SetText("Шум: 5 дБ, € — «ок»");
        QVERIFY(memo.UnencodableCharacters(10).empty());
    }

    // --- text pane: save ---

    void SaveToFileWritesWindows1251WithCrLf_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        // Each \n becomes CR LF, and a last line without a newline gets CR LF added.
        QTest::newRow("Cyrillic") << Utf8("Шум\nГрафик")
                                  << QByteArray("\xD8\xF3\xEC\r\n\xC3\xF0\xE0\xF4\xE8\xEA\r\n");
        // A text that already ends with a newline gets no extra CR LF.
        QTest::newRow("last line ended already") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("empty pane writes an empty file") << QByteArray() << QByteArray();
        QTest::newRow("one empty line") << QByteArray("\n") << QByteArray("\r\n");
        // A character the code page lacks is written as '?'.
        QTest::newRow("character the code page lacks") << Utf8("x \u4E2D y") << QByteArray("x ? y\r\n");
    }
    void SaveToFileWritesWindows1251WithCrLf() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        TMemo memo(nullptr);
        memo.SetText(text.toStdString());
        memo.SaveToFile("saved.txt");
        QCOMPARE(QByteArray::fromStdString(ReadBytes("saved.txt")), expected);
    }

    void LoadThenSaveGivesTheSameBytes() {
        using namespace std::string_literals;
        // The bytes include CR LF lines, a blank line and a zero byte. The zero byte, shown as
        // U+2400 after loading, must save back as a zero byte for the bytes to match.
        WriteBytes("in.txt", "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0 1\r\n0.5 1e-06\r\n\r\nz\0z\r\n"s);
        const std::string original = ReadBytes("in.txt");
        TMemo memo(nullptr);
        memo.LoadFromFile("in.txt");
        memo.SaveToFile("out.txt");
        QCOMPARE(QByteArray::fromStdString(ReadBytes("out.txt")), QByteArray::fromStdString(original));
    }

    void SaveToFileThatCannotBeCreatedThrowsAndLeavesNothing() {
        TMemo memo(nullptr);
        memo.SetText("text");
        try {
            // The missing directory makes creation fail with EFCreateError, which quotes the path.
            memo.SaveToFile("no_such_dir/out.txt");
            QFAIL("no error raised");
        } catch (const EFCreateError& error) {
            QVERIFY(error.Message().find("\"no_such_dir/out.txt\"") != std::string::npos);
        }
        // No partial file may be left behind.
        QVERIFY(!QFile::exists(QStringLiteral("no_such_dir/out.txt")));
    }

    // --- windows ---

    void ClientAreaIsTheOuterSizeLessTheClassicFrame() {
        TForm plain;
        // 870 x 640 outer gives a 862 x 613 client: the frame takes 8 pixels of width and 27 of
        // height, and the canvas has the client's size.
        plain.SetOuterGeometry(255, 308, 870, 640);
        QCOMPARE(plain.ClientWidth(), 862);
        QCOMPARE(plain.ClientHeight(), 613);
        QCOMPARE(plain.OuterWidth(), 870);
        QCOMPARE(plain.OuterHeight(), 640);
        QCOMPARE(plain.CanvasImage().Width(), 862);
        QCOMPARE(plain.CanvasImage().Height(), 613);

        // 759 x 689 outer loses the same 8 and 27, then another 20 to the menu bar: 751 x 642.
        MenuForm withMenu;  // the menu bar takes client height
        QCOMPARE(withMenu.ClientWidth(), 751);
        QCOMPARE(withMenu.ClientHeight(), 642);
        QCOMPARE(withMenu.OuterHeight(), 689);

        withMenu.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&withMenu));
        // Once shown, the real client widget has the size computed before showing.
        QCOMPARE(withMenu.Client()->width(), 751);
        QCOMPARE(withMenu.Client()->height(), 642);
    }

    void ShowOpensAtTheStoredPositionOrCentred() {
        TForm stored;
        stored.SetOuterGeometry(255, 308, 870, 640);
        stored.Show();
        QVERIFY(stored.isVisible());
        // When the stored frame fits on the screen, the window opens exactly at the stored point.
        QCOMPARE(stored.pos(), QPoint(255, 308));

        TForm centred;
        centred.SetOuterGeometry(473, 385, 870, 640);
        centred.SetCentred(true);
        centred.Show();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Centring uses the outer size with integer halves: on a 1920 x 1080 screen that is (525,
        // 220).
        QCOMPARE(centred.pos(), QPoint(screen.left() + (screen.width() - 870) / 2,
                                       screen.top() + (screen.height() - 640) / 2));
        // Moved by the user, hidden and shown again: it stays where it was put.
        centred.move(10, 20);
        centred.Close();
        centred.Show();
        QCOMPARE(centred.pos(), QPoint(10, 20));
    }

    // On the two screens of this test (1920 x 1080, and 1280 x 800 right of it) a
    // window opens where it was stored if its whole frame is on the screen there;
    // otherwise it moves just far enough, on that screen.
    void FirstShowKeepsTheWholeFrameOnItsScreen_data() {
        // `stored` is the outer rectangle set before showing, `placed` the expected position after
        // the first show, and `outerHeight` the expected outer height after it.
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<QPoint>("placed");
        QTest::addColumn<int>("outerHeight");
        QTest::newRow("fits: stays") << QRect(255, 308, 870, 640) << false << QPoint(255, 308) << 640;
        // 582 + 640 = 1222 runs past 1080, so y becomes 1080 - 640 = 440.
        QTest::newRow("eye diagram, 115 pixels past the bottom: up")
            << QRect(310, 582, 870, 640) << false << QPoint(310, 440) << 640;
        QTest::newRow("centred: stays centred")
            << QRect(473, 385, 870, 640) << true << QPoint(525, 220) << 640;
        // 1200 is taller than 1080, so the height is cut to 1080 and y becomes 0.
        QTest::newRow("taller than the screen: at its top, as high as the screen")
            << QRect(258, 144, 870, 1200) << false << QPoint(258, 0) << 1080;
        // The second screen spans x 1920..3200 and y 0..800, so x becomes 3200 - 870 = 2330 and y
        // becomes 800 - 640 = 160.
        QTest::newRow("second screen, past its bottom and right: onto it")
            << QRect(2500, 500, 870, 640) << false << QPoint(2330, 160) << 640;
        // 863 is taller than 800, so the height is cut to 800 and y becomes 0; x stays 2000, since
        // 2000 + 870 fits within 3200.
        QTest::newRow("second screen, too tall for it: as high as it")
            << QRect(2000, 144, 870, 863) << false << QPoint(2000, 0) << 800;
    }
    void FirstShowKeepsTheWholeFrameOnItsScreen() {
        QFETCH(QRect, stored);
        QFETCH(bool, centred);
        QFETCH(QPoint, placed);
        QFETCH(int, outerHeight);
        // The expected positions hold only with the two-screen layout described above.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        TForm form;
        form.SetOuterGeometry(stored.x(), stored.y(), stored.width(), stored.height());
        form.SetCentred(centred);
        form.Show();
        QCOMPARE(form.pos(), placed);
        QCOMPARE(form.OuterWidth(), stored.width());
        QCOMPARE(form.OuterHeight(), outerHeight);
        // Moved by the user (here to its stored place, whether the screen holds it or
        // not), hidden and shown again: it stays where it was put.
        form.move(stored.topLeft());
        form.Close();
        form.Show();
        QCOMPARE(form.pos(), stored.topLeft());
    }

    void ClosingASecondaryWindowOnlyHidesItAndKeepsItsState() {
        TForm*& main = mainRef_;
        TForm*& secondary = secondaryRef_;
        // CreateForm fills the reference it is given, and the first form created becomes the main
        // form.
        Application->CreateForm(main);
        Application->CreateForm(secondary);
        auto* memo = new TMemo(secondary->Client());
        memo->SetText("typed");
        main->Show();
        secondary->Show();
        QVERIFY(secondary->isVisible());
        // close() returns true when the close is accepted; for a secondary form it only hides the
        // window.
        QVERIFY(secondary->close());  // the frame's close button
        QVERIFY(!secondary->isVisible());
        QVERIFY(!Application->Terminated());
        QVERIFY(main->isVisible());
        secondary->Show();
        QCOMPARE(QByteArray::fromStdString(memo->Text()), QByteArray("typed"));
        // Closing did not remove the form from the application's list.
        QCOMPARE(Application->Forms().size(), std::size_t{2});
    }

    void ClosingTheMainWindowEndsTheLoop() {
        TForm*& main = mainRef_;
        TForm*& secondary = secondaryRef_;
        Application->CreateForm(main);
        Application->CreateForm(secondary);
        // The timer runs inside Run's event loop: it shows the second form, then closes the main
        // one, which must end the loop.
        QTimer::singleShot(0, [] {
            Application->Forms()[1]->Show();
            Application->MainForm()->close();
        });
        // Run returns 0, and after that both forms are hidden.
        QCOMPARE(Application->Run(), 0);
        QVERIFY(Application->Terminated());
        QVERIFY(!main->isVisible());
        QVERIFY(!secondary->isVisible());
    }

    void FormsAreDestroyedWithTheApplicationAndTheirReferencesReset() {
        TForm* first = nullptr;
        TForm* second = nullptr;
        Application->CreateForm(first);
        Application->CreateForm(second);
        QCOMPARE(Application->MainForm(), first);
        // Ending the application destroys its forms and sets the references given to CreateForm,
        // and the global Application, to null.
        session_->EndApplication();
        QVERIFY(first == nullptr);
        QVERIFY(second == nullptr);
        QVERIFY(Application == nullptr);
    }

    void FrameButtonsFollowTheSetting() {
        TForm form;
        // Turning frame buttons off removes only the maximise button; minimise and close stay.
        form.SetFrameButtons(false);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
        form.SetFrameButtons(true);
        QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    // --- canvas, paint and resize ---

    void PaintErasesThenDrawsAndReportsAnErrorAfterThePaint() {
        TForm form;
        form.SetOuterGeometry(0, 0, 200, 150);
        int paints = 0;
        bool erasedFirst = true;
        // The handler checks that the canvas is erased to clBtnFace on entry, draws a red line
        // along y = 10 from x 0 to 50, then throws.
        form.OnPaint = [&](TObject*) {
            ++paints;
            erasedFirst = erasedFirst && form.CanvasImage().PixelAt(10, 10) == clBtnFace;
            form.Canvas().SetPenColor(clRed);
            form.Canvas().MoveTo(0, 10);
            form.Canvas().LineTo(50, 10);
            throw EInvalidOp();
        };
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // QTRY waits because the error is reported after the paint finishes, not during it.
        QTRY_VERIFY(!Errors().empty());  // a paint reports once it is done
        QCOMPARE(Errors().front(), EInvalidOp().Message());
        QVERIFY(paints >= 1);
        // repaint runs a second paint at once; erasedFirst must still hold, so each paint starts
        // from an erased canvas.
        form.Client()->repaint();
        QVERIFY(paints >= 2);
        QVERIFY(erasedFirst);
        // After the paint, the canvas keeps what the handler drew before it threw.
        QCOMPARE(form.CanvasImage().PixelAt(10, 10), clRed);  // what the handler drew stays
    }

    void ResizeResetsTheCanvasAndRunsOnResize() {
        TForm form;
        form.SetOuterGeometry(0, 0, 200, 150);
        std::optional<QSize> seen;
        form.OnResize = [&](TObject*) {
            seen = QSize(form.CanvasImage().Width(), form.CanvasImage().Height());
            throw EOverflow();
        };
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Clears what the resize during the first show recorded.
        seen.reset();
        Errors().clear();
        form.SetClientSize(300, 100);
        QTRY_VERIFY(seen.has_value());
        // The handler already sees the canvas at the new client size.
        QCOMPARE(*seen, QSize(300, 100));
        QCOMPARE(form.ClientWidth(), 300);
        QCOMPARE(form.ClientHeight(), 100);
        // Right after SetClientSize nothing is reported yet; the error arrives later, which
        // QTRY_COMPARE waits for.
        QVERIFY(Errors().empty());  // not inside the resize event
        QTRY_COMPARE(Errors().size(), std::size_t{1});
        QCOMPARE(Errors().front(), EOverflow().Message());
    }

    // --- menus and buttons ---

    void MenuCaptionsAreKeptExactlyAndGetNoMnemonic() {
        MenuForm form;
        // Leading blanks must survive unchanged in the bar's text.
        const QString blanks = QStringLiteral("           Выход");
        TMenuItem* top = form.Menu->AddItem("N1", QStringLiteral("Программа"));
        TMenuItem* sub = top->AddItem("W5", QStringLiteral("W п.в. мсп. помех "));
        TMenuItem* leaf = sub->AddItem("N41", QStringLiteral("Расчет"));
        TMenuItem* command = form.Menu->AddItem("N17", blanks);
        // Only the top-level items go into the bar; sub and leaf sit in submenus.
        QCOMPARE(form.Menu->MenuBar()->actions().size(), 2);
        QCOMPARE(form.Menu->MenuBar()->actions()[1]->text(), blanks);
        QCOMPARE(sub->Caption(), QStringLiteral("W п.в. мсп. помех "));
        // An item given children gets a submenu, and a leaf command has none.
        QVERIFY(top->SubMenu() != nullptr);
        QVERIFY(command->SubMenu() == nullptr);
        QCOMPARE(top->SubMenu()->actions().front(), sub->Action());
        QCOMPARE(sub->SubMenu()->actions().front(), leaf->Action());
        for (const TMenuItem* item : {top, sub, leaf, command}) {
            // A caption without '&' gets no mnemonic, and no item gets a shortcut.
            QVERIFY(QKeySequence::mnemonic(item->Caption()).isEmpty());
            QVERIFY(item->Action()->shortcut().isEmpty());
        }
        // The original's mnemonic marker means the same to Qt.
        TMenuItem* file = form.Menu->AddItem("File1", QStringLiteral("&Файл"));
        // In Qt, '&' marks the following letter as the mnemonic.
        QVERIFY(!QKeySequence::mnemonic(file->Caption()).isEmpty());
    }

    // A lone "&" shows no text, yet the entry keeps a place between its
    // neighbours where a click opens its submenu.
    void ACaptionShowingNoTextStillHasAPlaceInTheMenuBar() {
        MenuForm form;
        TMenuItem* file = form.Menu->AddItem("File1", QStringLiteral("&Файл"));
        file->AddItem("Open1", QStringLiteral("Открыть"));
        TMenuItem* blank = form.Menu->AddItem("Edit1", QStringLiteral("&"));
        TMenuItem* font = blank->AddItem("Font1", QStringLiteral("Шрифт"));
        TMenuItem* edit = form.Menu->AddItem("N1", QStringLiteral("&Правка"));
        edit->AddItem("N2", QStringLiteral("Шрифт"));
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(blank->Caption(), QStringLiteral("&"));
        QMenuBar* bar = form.Menu->MenuBar();
        const QRect fileRect = bar->actionGeometry(file->Action());
        const QRect blankRect = bar->actionGeometry(blank->Action());
        const QRect editRect = bar->actionGeometry(edit->Action());
        // The entry has width, sits between its neighbours, and actionAt at its centre returns it.
        QVERIFY2(blankRect.width() > 0, "no place in the menu bar");
        QVERIFY(fileRect.right() < blankRect.left());
        QVERIFY(blankRect.right() < editRect.left());
        QCOMPARE(bar->actionAt(blankRect.center()), blank->Action());
        // With '&' and blanks removed nothing remains, and no mnemonic is derived from it.
        QVERIFY(blank->Action()->text().remove(QChar(u'&')).trimmed().isEmpty());
        QVERIFY(QKeySequence::mnemonic(blank->Action()->text()).isEmpty());

        // A click at the blank entry's centre must open its submenu, whose first action is Font.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, blankRect.center());
        QTRY_VERIFY(blank->SubMenu()->isVisible());
        QCOMPARE(blank->SubMenu()->actions().front(), font->Action());
        blank->SubMenu()->hide();
    }

    // Menus use the system's menu font, Tahoma 11 pixels, not the window's; a
    // submenu takes it by the time it opens, a nested one too.
    void SubmenusOpenInTheMenuFont() {
        MenuForm form;
        TMenuItem* top = form.Menu->AddItem("N1", QStringLiteral("Программа"));
        TMenuItem* sub = top->AddItem("N21", QStringLiteral("Шум"));
        sub->AddItem("N5", QStringLiteral("Расчет"));
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The bar takes Tahoma, not the window's font.
        QCOMPARE(form.Menu->MenuBar()->font().family(), QStringLiteral("Tahoma"));
        for (TMenuItem* item : {top, sub}) {
            // Each submenu, the nested one included, is popped up and its font checked once it is
            // visible.
            item->SubMenu()->popup(form.mapToGlobal(QPoint(20, 20)));
            QTRY_VERIFY(item->SubMenu()->isVisible());
            QCOMPARE(item->SubMenu()->font().family(), QStringLiteral("Tahoma"));
            QCOMPARE(item->SubMenu()->font().pixelSize(), 11);
            item->SubMenu()->hide();
        }
    }

    void MenuAndButtonClicksRunThroughTheErrorGuard() {
        MenuForm form;
        TMenuItem* item = form.Menu->AddItem("N16", QStringLiteral("           О программе"));
        int clicks = 0;
        TObject* sender = nullptr;
        item->OnClick = [&](TObject* s) {
            ++clicks;
            sender = s;
            throw EDivByZero();
        };
        // OnClick receives the item as sender. The thrown EDivByZero is caught and reported once,
        // and trigger returns normally.
        item->Action()->trigger();  // what choosing it in the menu bar does
        QCOMPARE(clicks, 1);
        QCOMPARE(sender, static_cast<TObject*>(item));
        QCOMPARE(Errors().size(), std::size_t{1});
        QCOMPARE(Errors().front(), EDivByZero().Message());

        // A button click goes through the same guard, adding a second report that quotes the file
        // name.
        auto* button = new TButton(form.Client(), QStringLiteral("Gд имп"));
        button->SetBounds(0, 0, 57, 25);
        button->OnClick = [&](TObject*) { throw EFOpenError("b.txt", ""); };
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(Errors().size(), std::size_t{2});
        QVERIFY(Errors().back().find("\"b.txt\"") != std::string::npos);
    }

    void PopupMenuReplacesTheStandardContextMenu() {
        TForm form;
        TPopupMenu popup(&form);
        popup.AddItem("Font2", QStringLiteral("Font"));
        popup.AddItem("Clear2", QStringLiteral("Clear"));
        auto* memo = new TMemo(form.Client());
        // AttachTo sets a custom context-menu policy, so the pane's standard menu no longer
        // appears.
        popup.AttachTo(memo);
        QCOMPARE(memo->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(popup.Menu()->actions().size(), 2);
        QCOMPARE(popup.Menu()->actions().at(1)->text(), QStringLiteral("Clear"));
    }

    // --- dialogs ---

    void DialogFilterFollowsTheOriginalSyntax_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // Entries alternate name|patterns; the ';'-separated patterns become space-separated
        // inside parentheses after the name.
        QTest::newRow("two entries, several patterns")
            << QStringLiteral("Текстовые файлы|*.txt|Системные файлы|*.bat;*.sys")
            << QStringList{QStringLiteral("Текстовые файлы (*.txt)"),
                           QStringLiteral("Системные файлы (*.bat *.sys)")};
        // An empty name after "||" ends the list, and the entry after it is dropped.
        QTest::newRow("an empty name ends the list")
            << QStringLiteral("Текстовые файлы|*.txt||*.bat;*sys")
            << QStringList{QStringLiteral("Текстовые файлы (*.txt)")};
        // An empty filter gives an empty list.
        QTest::newRow("no filter") << QString() << QStringList{};
    }
    void DialogFilterFollowsTheOriginalSyntax() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(ParseDialogFilter(filter), expected);
    }

    // The question box: its buttons left to right as given, Enter presses the
    // default one, Esc and the frame's close button give the escape answer.
    void QuestionBoxAnswersWithTheButtonsIndex_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        // "click 1": mid(6) gives "1", an index into the buttons sorted left to right.
        QTest::newRow("click the second button") << "click 1" << 1;
        QTest::newRow("Enter presses the default") << "enter" << 0;
        QTest::newRow("Esc gives the escape answer") << "escape" << 2;
        QTest::newRow("closing the box too") << "close" << 2;
    }
    void QuestionBoxAnswersWithTheButtonsIndex() {
        QFETCH(QString, how);
        QFETCH(int, answer);
        // A real QMessageBox is shown, and the driver below answers it.
        session_->UseRealDialogs();
        TQuestion question;
        question.Icon = TQuestion::Kind::Warning;
        question.Title = QStringLiteral("Редактирование данных");
        question.Text = QStringLiteral("Сохранить?");
        question.Buttons = {QStringLiteral("Сохранить"), QStringLiteral("Не сохранять"),
                            QStringLiteral("Отмена")};
        question.DefaultButton = 0;
        question.EscapeButton = 2;
        QStringList shown;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int result = -1;
        {
            testsupport::ModalDriver driver([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                // The driver is called for each modal widget; anything that is not a message box
                // is left alone.
                if (!box) return;
                title = box->windowTitle();
                icon = box->icon();
                // The buttons as the box lays them out, left to right.
                QList<QAbstractButton*> buttons = box->buttons();
                // Sorting by x makes the list follow the on-screen order rather than the order
                // buttons() returns.
                std::sort(buttons.begin(), buttons.end(),
                          [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
                for (QAbstractButton* button : buttons) shown << button->text();
                if (how.startsWith("click")) {
                    buttons.at(how.mid(6).toInt())->click();
                } else if (how == "enter") {
                    QTest::keyClick(box, Qt::Key_Return);
                } else if (how == "escape") {
                    QTest::keyClick(box, Qt::Key_Escape);
                } else {
                    box->close();
                }
            });
            // Ask blocks in the box's loop until the driver answers, then returns the chosen
            // button's index into Buttons.
            result = Dialogs().Ask(question);
            // Drove shows the driver saw the box, and LeftOpen shows none stayed open.
            QVERIFY(driver.Drove());
            QVERIFY(!driver.LeftOpen());
        }
        QCOMPARE(result, answer);
        QCOMPARE(shown, question.Buttons);
        QCOMPARE(title, question.Title);
        QCOMPARE(icon, QMessageBox::Warning);
    }

    // The two boxes of the reporter: an error in the standard error box titled with
    // the program's name, a math error in a stop box titled with the program's file
    // name; both modal to the whole application, over the active window.
    void ReporterBoxesHaveTheirTitleIconAndModality_data() {
        QTest::addColumn<bool>("math");
        QTest::newRow("standard error box") << false;
        QTest::newRow("math error box") << true;
    }
    void ReporterBoxesHaveTheirTitleIconAndModality() {
        QFETCH(bool, math);
        session_->StopWatchdog();
        TForm owner;
        owner.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // The owner is made the active window so the box can be checked to take it as parent.
        owner.activateWindow();
        QtReporter reporter;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::WindowModality modality = Qt::NonModal;
        QWidget* parent = nullptr;
        {
            testsupport::ModalDriver driver([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (!box) return;
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                modality = box->windowModality();
                parent = box->parentWidget();
                // Accepting closes the box, so the Show call below returns.
                box->accept();
            });
            if (math) {
                reporter.ShowMathError("sqrt: DOMAIN error");
            } else {
                reporter.ShowError("Не удается открыть файл \"x.txt\"");
            }
            QVERIFY(driver.Drove());
        }
        // The test program's file name has no extension, so both titles read alike here.
        QCOMPARE(title, QStringLiteral("platform_widgets_tests"));
        QCOMPARE(title, math ? QtReporter::ProgramFileName() : QtReporter::ApplicationTitle());
        QCOMPARE(text, math ? QStringLiteral("sqrt: DOMAIN error")
                            : QStringLiteral("Не удается открыть файл \"x.txt\""));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(modality, Qt::ApplicationModal);
        // The box's parent is the window active when it was shown.
        QCOMPARE(parent, static_cast<QWidget*>(&owner));
    }
};

QTEST_MAIN(PlatformWidgetsTest)
#include "PlatformWidgetsTest.moc"
