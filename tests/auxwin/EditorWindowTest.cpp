// The data editor: its commands from every button and menu item, the file round
// trip in Windows-1251 with CR LF, the real file dialogs' filters and typed names,
// failed opens and saves, hiding and showing, and the question before the
// application ends with unsaved text.

#include <sys/resource.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "auxwin/Edit.h"
#include "core/Errors.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/WholeFiles.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/GuiTestSupport.h"
#include "support/HostileFiles.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;
// Wraps a std::string's bytes unchanged for byte-for-byte QCOMPARE.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// A data file as the sibling calculators leave them: Windows-1251, CR LF.
const std::string DataFileBytes =
    "\xD8\xF3\xEC 0.5\r\n"          // "Шум 0.5"
    "\xC3\xF0\xE0\xF4\xE8\xEA\r\n"  // "График"
    "\xA8\xB8 1e-06\r\n";           // "Ёё 1e-06"
// The same three lines as DataFileBytes after the editor's Open has converted them to UTF-8 and
// turned each CR LF into LF.
const char* const DataFileText = "Шум 0.5\nГрафик\nЁё 1e-06\n";

// What a row of EveryButtonAndMenuItemRunsItsCommand expects its control to do; stored as int in
// the test data.
enum Command { Open, Save, Font, Clear };

// The row of the file list that shows `name`, once the list has read the folder.
QModelIndex FindRow(const QTreeView& view, const QString& name) {
    // Searches only the first column of the rows directly under the view's root, by display text.
    // It returns an invalid index while the list has not yet listed the file, and the caller's
    // QTRY polls on that.
    const QAbstractItemModel* model = view.model();
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view.rootIndex());
        if (index.data().toString() == name) return index;
    }
    return QModelIndex();
}

// Limits the size of any file this process writes, as a full disk would; the
// write that crosses the limit fails instead of raising SIGXFSZ.
class ScopedFileSizeLimit {
public:
    // Saves the current limit and the SIGXFSZ handler before changing either. Only the soft limit
    // is lowered, and SIGXFSZ is ignored first, so a write past the limit fails with EFBIG instead
    // of ending the process.
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit before the handler, so no write can cross the lowered limit once the
    // signal is delivered again.
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Copies are forbidden, since each copy's destructor would restore the saved limit and handler
    // again.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous_{};
    // The handler in place before the constructor ran, put back by the destructor.
    void (*previousHandler_)(int) = SIG_DFL;
};
// What stops a save of the editor half-way.
enum class Failure { FileSizeLimit, FolderInTheWay, FullAtTheWrite, FullAtTheFlush, FullDisk };
}  // namespace

// init creates the main form and the editor for each test and shows the editor. cleanup fails the
// test if a modal window was left open.
class EditorWindowTest : public QObject {
    Q_OBJECT

private:
    // The application resets these when it goes, so they must outlive it.
    TForm* mainForm_ = nullptr;
    // Set by CreateForm in init and used by every test; tests reach the editor's controls through
    // it.
    TForm4* editor_ = nullptr;
    std::unique_ptr<testsupport::WindowTestSession> session_;
    // Counts the questions answered through Answer; init resets it for each test.
    int asked_ = 0;

    std::vector<std::string>& Errors() { return session_->Errors(); }

    // The dialogs answer as a user would who chose these.
    void OpenWith(const std::string& name) {
        // The scripted open dialog sets the name and reports acceptance; the name is captured by
        // value so it outlives this call.
        session_->Dialogs().OpenFile = [name](TOpenDialog& dialog) {
            dialog.SetFileName(name);
            return true;
        };
    }
    void SaveAs(const std::string& name) {
        session_->Dialogs().SaveFile = [name](TSaveDialog& dialog) {
            dialog.SetFileName(name);
            return true;
        };
    }
    // Each question is counted, then answered with the enumerator's int value.
    void Answer(TForm4::SaveAnswer answer) {
        session_->Dialogs().Answer = [this, answer](const TQuestion&) {
            ++asked_;
            return static_cast<int>(answer);
        };
    }
    // Key presses carrying the characters, as a Russian keyboard layout sends them.
    void Type(const QString& text) {
        // Key_unknown with text makes the pane insert the character as typed, whatever key
        // produced it. Press and release are sent for each character.
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(editor_->Memo1, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(editor_->Memo1, &release);
        }
    }

    // Differs from the window's font in face, size, weight and underline, so one QFont comparison
    // shows whether the whole choice was applied.
    static QFont ChosenFont() {
        QFont font(QStringLiteral("Courier New"));
        font.setPixelSize(20);
        font.setBold(true);
        font.setUnderline(true);
        return font;
    }

private slots:
    // The main form is created before the editor; the editor is shown so tests that need exposure
    // or visibility start from a visible window.
    void init() {
        session_ = std::make_unique<testsupport::WindowTestSession>();
        Application->CreateForm(mainForm_);
        Application->CreateForm(editor_);
        editor_->Show();
        asked_ = 0;
    }

    void cleanup() {
        const QString modal = session_->Finish();
        session_.reset();
        QVERIFY2(modal.isEmpty(), qPrintable(modal));
    }

    // --- the window as built ---

    void LayoutMenusAndDialogsAsStored() {
        QCOMPARE(editor_->Caption(), QStringLiteral("Редактирование данных"));
        QCOMPARE(editor_->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(editor_->font().pixelSize(), 11);

        // The pane: both scroll bars, wrapped, editable, in the window's font.
        TMemo* pane = editor_->Memo1;
        // The pane fills 457 by 297 at the origin; the buttons stand to its right from x 464.
        QCOMPARE(pane->geometry(), QRect(0, 0, 457, 297));
        QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(!pane->isReadOnly());
        QCOMPARE(pane->font(), editor_->font());
        QVERIFY(pane->Text().empty());

        // Each button is 75 by 25 at x 464, stacked 40 pixels apart from y 0.
        const struct {
            TButton* button;
            const char* caption;
            int top;
        } buttons[] = {{editor_->Button1, "Открыть", 0},
                       {editor_->Button2, "Сохранить", 40},
                       {editor_->Button3, "Шрифт", 80}};
        for (const auto& row : buttons) {
            QCOMPARE(row.button->text(), QString::fromUtf8(row.caption));
            QCOMPARE(row.button->geometry(), QRect(464, row.top, 75, 25));
            QCOMPARE(row.button->cursor().shape(), Qt::PointingHandCursor);
            QCOMPARE(row.button->font(), editor_->font());
        }
        // Tab order: the pane, then the three buttons.
        QCOMPARE(testsupport::NextTabStop(pane), static_cast<QWidget*>(editor_->Button1));
        QCOMPARE(testsupport::NextTabStop(editor_->Button1), static_cast<QWidget*>(editor_->Button2));
        QCOMPARE(testsupport::NextTabStop(editor_->Button2), static_cast<QWidget*>(editor_->Button3));

        // Menu bar: "&Файл", a lone "&", "&Правка", with their items.
        // Each action belongs to its item, which keeps the caption as given.
        const auto itemOf = [](const QAction* action) {
            return qobject_cast<const TMenuItem*>(action->parent());
        };
        QStringList seen;
        // Builds one line per menu-bar entry (object name, caption, then its items' captions), so
        // a single comparison checks order and content.
        for (const QAction* action : editor_->MainMenu1->MenuBar()->actions()) {
            const TMenuItem* entry = itemOf(action);
            QVERIFY(entry && action->menu());
            QStringList items;
            for (const QAction* sub : action->menu()->actions()) items << itemOf(sub)->Caption();
            seen << entry->objectName() + QStringLiteral(" ") + entry->Caption() + QStringLiteral(": ") +
                        items.join(QStringLiteral(", "));
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("File1 &Файл: Открыть, Сохранить"),
                                    QStringLiteral("Edit1 &: Шрифт, Очистить"),
                                    QStringLiteral("N1 &Правка: Шрифт, Очистить")}));
        // The mnemonic comes from the letter after "&". The middle entry's lone "&" yields none,
        // so it has no Alt shortcut.
        QCOMPARE(QKeySequence::mnemonic(editor_->File1->Action()->text()),
                 QKeySequence(QStringLiteral("Alt+Ф")));
        QVERIFY(QKeySequence::mnemonic(editor_->Edit1->Action()->text()).isEmpty());
        QCOMPARE(QKeySequence::mnemonic(editor_->N1->Action()->text()),
                 QKeySequence(QStringLiteral("Alt+П")));
        QCOMPARE(editor_->PopupMenu1->Menu()->actions().size(), 2);

        // The dialogs: the open filter stops at its empty name; the font dialog
        // starts with the pane's font in the window-text colour.
        QCOMPARE(ParseDialogFilter(editor_->OpenDialog1->Filter()),
                 QStringList{QStringLiteral("Текстовые файлы (*.txt)")});
        // The save filter keeps both entries, the text files first.
        QCOMPARE(ParseDialogFilter(editor_->SaveDialog1->Filter()),
                 (QStringList{QStringLiteral("Текстовые файлы (*.txt)"),
                              QStringLiteral("Системные файлы (*.bat *.sys)")}));
        // The save dialog starts on filter index 1.
        QCOMPARE(editor_->SaveDialog1->FilterIndex(), 1);
        // The same face and size as the pane, named as the font list names it.
        QCOMPARE(editor_->FontDialog1->Font().family(), QFontInfo(pane->font()).family());
        QCOMPARE(editor_->FontDialog1->Font().pixelSize(), pane->font().pixelSize());
        QCOMPARE(QFontInfo(editor_->FontDialog1->Font()).family(), QFontInfo(pane->font()).family());
        // The dialog's colour starts black, matching the pane's text colour.
        QVERIFY(editor_->FontDialog1->Color() == clBlack);
    }

    // The entry without visible text between "Файл" and "Правка" can be clicked
    // and opens "Шрифт" and "Очистить", which act as those under "Правка".
    void TheEntryWithoutTextOpensFontAndClear() {
        // Menu-bar action geometry is valid only once the window has been laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(editor_));
        QMenuBar* bar = editor_->MainMenu1->MenuBar();
        const QRect file = bar->actionGeometry(editor_->File1->Action());
        const QRect blank = bar->actionGeometry(editor_->Edit1->Action());
        const QRect edit = bar->actionGeometry(editor_->N1->Action());
        // A zero width would mean the captionless entry takes no room and cannot be clicked at
        // all.
        QVERIFY2(blank.width() > 0, "the entry has no place in the menu bar");
        QVERIFY(file.right() < blank.left() && blank.right() < edit.left());

        // A click at the centre of the blank entry must open its submenu, which QTRY waits for
        // through the event loop.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, blank.center());
        QMenu* menu = editor_->Edit1->SubMenu();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 2);
        editor_->Memo1->SetText("text");
        menu->actions().at(1)->trigger();  // "Очистить"
        // Hidden by hand so the popup does not stay open into cleanup.
        menu->hide();
        QVERIFY(editor_->Memo1->Text().empty());
        QVERIFY(Errors().empty());
    }

    // --- commands ---

    void EveryButtonAndMenuItemRunsItsCommand_data() {
        // Eleven rows, each naming a control by object name with the command it must run. Buttons
        // and menu actions are told apart when they are looked up.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("command");
        QTest::newRow("button Открыть") << QStringLiteral("Button1") << int(Open);
        QTest::newRow("Файл / Открыть") << QStringLiteral("Open1") << int(Open);
        QTest::newRow("button Сохранить") << QStringLiteral("Button2") << int(Save);
        QTest::newRow("Файл / Сохранить") << QStringLiteral("Save1") << int(Save);
        QTest::newRow("button Шрифт") << QStringLiteral("Button3") << int(Font);
        QTest::newRow("entry without text / Шрифт") << QStringLiteral("Font1") << int(Font);
        QTest::newRow("Правка / Шрифт") << QStringLiteral("N2") << int(Font);
        QTest::newRow("context menu Font") << QStringLiteral("Font2") << int(Font);
        QTest::newRow("entry without text / Очистить") << QStringLiteral("Clear1") << int(Clear);
        QTest::newRow("Правка / Очистить") << QStringLiteral("N3") << int(Clear);
        QTest::newRow("context menu Clear") << QStringLiteral("Clear2") << int(Clear);
    }
    void EveryButtonAndMenuItemRunsItsCommand() {
        QFETCH(QString, control);
        QFETCH(int, command);
        std::function<void()> trigger;
        // Buttons are searched first. A name matching neither a button nor an action leaves
        // trigger empty, and the QVERIFY2 below fails showing the name.
        if (auto* button = editor_->findChild<QAbstractButton*>(control)) {
            trigger = [button] { button->click(); };
        } else if (auto* action = editor_->findChild<QAction*>(control)) {
            // An action with a submenu is a menu entry, not a command.
            QVERIFY(!action->menu());
            trigger = [action] { action->trigger(); };
        }
        QVERIFY2(trigger, qPrintable(control));

        // All three dialogs are scripted to accept, so whichever command the control runs
        // completes without a real dialog.
        WriteBytes("data.txt", DataFileBytes);
        OpenWith("data.txt");
        SaveAs("saved.txt");
        session_->Dialogs().ChooseFont = [](TFontDialog& dialog) {
            dialog.SetFont(ChosenFont());
            dialog.SetColor(TColor{255, 0, 0});
            return true;
        };
        // Non-empty starting text makes the effect of Open, Save and Clear each visible in the
        // pane or the file.
        editor_->Memo1->SetText("Пример\nтекста");
        trigger();

        switch (command) {
            case Open:
                QCOMPARE(Bytes(editor_->Memo1->Text()), Bytes(DataFileText));
                break;
            case Save:
                // The saved file must hold exactly these bytes, each of the two lines ended by CR
                // LF.
                QCOMPARE(Bytes(ReadBytes("saved.txt")),
                         QByteArray("\xCF\xF0\xE8\xEC\xE5\xF0\r\n\xF2\xE5\xEA\xF1\xF2\xE0\r\n"));
                break;
            case Font:
                QCOMPARE(editor_->Memo1->font(), ChosenFont());
                // The colour chosen in the dialog is applied as the pane's text colour.
                QVERIFY(editor_->Memo1->TextColor() == (TColor{255, 0, 0}));
                // The dialog keeps the font as its own and opens with it next time.
                QCOMPARE(editor_->FontDialog1->Font(), ChosenFont());
                break;
            case Clear:
                QVERIFY(editor_->Memo1->Text().empty());
                break;
        }
        QVERIFY(Errors().empty());
    }

    // Every dialog reports cancel. The save dialog even sets a name first, so nothing may act on a
    // name from a cancelled dialog.
    void CancelledDialogsChangeNothing() {
        WriteBytes("saved.txt", "old\r\n");
        session_->Dialogs().OpenFile = [](TOpenDialog&) { return false; };
        session_->Dialogs().SaveFile = [](TSaveDialog& dialog) {
            dialog.SetFileName("saved.txt");
            return false;
        };
        session_->Dialogs().ChooseFont = [](TFontDialog& dialog) {
            dialog.SetFont(ChosenFont());
            return false;
        };
        const QFont before = editor_->Memo1->font();
        editor_->Memo1->SetText("kept");
        editor_->Button1->click();
        editor_->Button2->click();
        editor_->Button3->click();
        QCOMPARE(Bytes(editor_->Memo1->Text()), QByteArray("kept"));
        QCOMPARE(Bytes(ReadBytes("saved.txt")), QByteArray("old\r\n"));
        QCOMPARE(editor_->Memo1->font(), before);
        QVERIFY(Errors().empty());
    }

    void OpenedFileSavesBackByteForByteOverAnExistingFile() {
        WriteBytes("data.txt", DataFileBytes);
        // The existing file is longer than the data, so a leftover tail would show in the
        // comparison; it is replaced without a question.
        WriteBytes("copy.txt", "an older, longer file that is replaced without a question\r\n");
        OpenWith("data.txt");
        SaveAs("copy.txt");
        editor_->Open1->Click();
        editor_->Save1->Click();
        QCOMPARE(Bytes(ReadBytes("copy.txt")), Bytes(DataFileBytes));

        // Every byte but the line ends and the zero byte, the no-break space and the
        // unassigned 0x98 among them, comes back as it was.
        std::string everyByte = "\t";
        // Bytes 0x20 through 0xFF, after a tab and before CR LF, make one line of 227 bytes (1 +
        // 224 + 2).
        for (int byte = 0x20; byte <= 0xFF; ++byte) everyByte += static_cast<char>(byte);
        everyByte += "\r\n";
        WriteBytes("data.txt", everyByte);
        editor_->Open1->Click();
        editor_->Save1->Click();
        QCOMPARE(Bytes(ReadBytes("copy.txt")), Bytes(everyByte));

        // Typed Cyrillic text goes out in Windows-1251, every line ended by CR LF.
        editor_->N3->Click();
        Type(QStringLiteral("Ёж"));
        // Return starts the second line, which Save ends with CR LF like the first.
        QTest::keyClick(editor_->Memo1, Qt::Key_Return);
        Type(QStringLiteral("1e-06"));
        editor_->Button2->click();
        QCOMPARE(Bytes(ReadBytes("copy.txt")), QByteArray("\xA8\xE6\r\n1e-06\r\n"));
        QVERIFY(Errors().empty());
    }

    // Open and save name the same file, so after Clear the save must leave data.txt in place with
    // zero bytes rather than remove it.
    void ClearThenSaveWritesAnEmptyFile() {
        WriteBytes("data.txt", DataFileBytes);
        OpenWith("data.txt");
        SaveAs("data.txt");
        editor_->Button1->click();
        editor_->Clear1->Click();
        QVERIFY(editor_->Memo1->Text().empty());
        editor_->Button2->click();
        QVERIFY(QFileInfo::exists(QStringLiteral("data.txt")));
        QCOMPARE(QFileInfo(QStringLiteral("data.txt")).size(), qint64{0});
        QVERIFY(Errors().empty());
    }

    // The failed Open reports once, naming the file in quotes, and leaves the pane's text
    // untouched.
    void OpeningAMissingFileReportsOnceAndKeepsTheText() {
        OpenWith("no_such_file.txt");
        editor_->Memo1->SetText("kept");
        editor_->Button1->click();
        QCOMPARE(Errors().size(), std::size_t{1});
        QVERIFY(Errors().front().find("\"no_such_file.txt\"") != std::string::npos);
        QCOMPARE(Bytes(editor_->Memo1->Text()), QByteArray("kept"));
    }

    // A FIFO chosen in the open dialog (a user can pick anything there) is refused at
    // once, with its reason.
    void OpeningAFifoReportsAtOnceAndKeepsTheText() {
        // The FIFO could block a plain read, so the watchdog covers only the click that opens it.
        testsupport::MakeHostile("pipe.txt", testsupport::Hostile::Fifo);
        OpenWith("pipe.txt");
        editor_->Memo1->SetText("kept");
        {
            const testsupport::BlockWatchdog watchdog("the editor's Open of a FIFO");
            editor_->Button1->click();
        }
        QCOMPARE(Errors().size(), std::size_t{1});
        // The whole message is fixed: the file in quotes, then the reason.
        QCOMPARE(Bytes(Errors().front()),
                 Bytes("Не удается открыть файл \"pipe.txt\": не является обычным файлом"));
        QCOMPARE(Bytes(editor_->Memo1->Text()), QByteArray("kept"));
    }

    // Characters Windows-1251 lacks are never dropped unasked: Save names them and
    // asks; "?" in their place writes the file, cancel writes nothing and keeps the
    // text and its unsaved state.
    void SavingTextTheCodePageLacksAsks_data() {
        // 0 and 1 pick the first and second button; -1 means the box was closed, answered with
        // whatever escape button the question declares.
        QTest::addColumn<int>("answer");
        QTest::newRow("save with ?") << 0;
        QTest::newRow("cancel") << 1;
        QTest::newRow("box closed") << -1;
    }
    void SavingTextTheCodePageLacksAsks() {
        QFETCH(int, answer);
        WriteBytes("saved.txt", "old\r\n");
        SaveAs("saved.txt");
        session_->Dialogs().Answer = [answer](const TQuestion& question) {
            return answer < 0 ? question.EscapeButton : answer;
        };
        // Ω and the two CJK characters have no Windows-1251 code; everything else typed here has
        // one.
        Type(QStringLiteral("R = 75 Ω, 日本"));
        const QString typed = editor_->Memo1->toPlainText();
        editor_->Button2->click();

        // One question for the whole text, not one per missing character.
        QCOMPARE(session_->Dialogs().Questions.size(), std::size_t{1});
        const TQuestion& question = session_->Dialogs().Questions.front();
        // Each missing character is named once, in guillemets, in the order typed.
        QVERIFY2(question.Text.contains(QStringLiteral("«Ω», «日», «本»")), qPrintable(question.Text));
        QVERIFY(question.Text.contains(QStringLiteral("Windows-1251")));
        QCOMPARE(question.Buttons.size(), 2);
        QCOMPARE(question.EscapeButton, 1);
        // Both Escape and Enter pick the second button, which writes nothing.
        QCOMPARE(question.DefaultButton, 1);  // Enter does not lose text either
        if (answer == 0) {
            // Each of the three missing characters becomes one "?".
            QCOMPARE(Bytes(ReadBytes("saved.txt")), QByteArray("R = 75 ?, ??\r\n"));
            QVERIFY(!editor_->HasUnsavedText());
        } else {
            QCOMPARE(Bytes(ReadBytes("saved.txt")), QByteArray("old\r\n"));
            // Cancelling or closing keeps the old file and leaves the text marked unsaved.
            QVERIFY(editor_->HasUnsavedText());
        }
        // The pane keeps the typed characters in every row; only the file gets the "?" marks.
        QCOMPARE(editor_->Memo1->toPlainText(), typed);
        QVERIFY(Errors().empty());
    }

    // The save goes to a temporary file that replaces the target only when
    // complete: whatever stops it half-way, the old file stays as it was and
    // nothing else is left in the folder. A data file is mostly smaller than a
    // buffer of the file layer, and a small save on a full disk fails at the flush.
    void FailedSaveKeepsTheOldFileAndReportsOnce_data() {
        // An empty reason means only the message's start is checked, since the reason for a folder
        // in the way is not fixed here.
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a large text past the file size limit")
            << static_cast<int>(Failure::FileSizeLimit) << QStringLiteral(": файл слишком велик");
        QTest::newRow("a folder has the target's name")
            << static_cast<int>(Failure::FolderInTheWay) << QString();
        QTest::newRow("a small text, the disk full at the write")
            << static_cast<int>(Failure::FullAtTheWrite) << QStringLiteral(": недостаточно места на диске");
        QTest::newRow("a small text, the disk full at the flush")
            << static_cast<int>(Failure::FullAtTheFlush) << QStringLiteral(": недостаточно места на диске");
        QTest::newRow("a small text on a full disk")
            << static_cast<int>(Failure::FullDisk) << QStringLiteral(": недостаточно места на диске");
    }
    void FailedSaveKeepsTheOldFileAndReportsOnce() {
        QFETCH(int, failure);
        QFETCH(QString, reason);
        const auto kind = static_cast<Failure>(failure);
        // Only the FullDisk row builds a full file system under the folder "full"; when the
        // machine cannot provide one, the row is skipped, not failed.
        std::unique_ptr<testsupport::FullDisk> disk;
        std::string folder = ".";
        if (kind == Failure::FullDisk) {
            disk = std::make_unique<testsupport::FullDisk>("full");
            if (!disk->Unavailable().empty()) QSKIP(disk->Unavailable().c_str());
            folder = "full";
        }
        const std::string target = folder == "." ? "target.txt" : folder + "/target.txt";
        const std::string oldContent = "old content\r\n";
        // A folder named target.txt stands where the file would be, so the final rename into place
        // cannot succeed.
        if (kind == Failure::FolderInTheWay) {
            QVERIFY(QDir().mkdir(QStringLiteral("target.txt")));
        } else {
            WriteBytes(target, oldContent);
        }
        // Filled only after the old file is written, so the old content exists on the full disk.
        if (disk) QVERIFY(disk->Fill());
        QString text;
        // Saved as Windows-1251 with CR LF, each line is 16 bytes plus its number's digits. The 20
        // lines come to 350 bytes, well under the limit; the 20000 lines come to 408890 bytes,
        // past the 64 KiB limit.
        const int lines = kind == Failure::FileSizeLimit ? 20000 : 20;
        for (int line = 0; line < lines; ++line) text += QStringLiteral("Строка данных %1\n").arg(line);
        editor_->Memo1->setPlainText(text);
        // Marks the document modified, as typing would, so the editor treats the text as unsaved.
        // The end of the test checks the mark survives the failure.
        editor_->Memo1->document()->setModified(true);
        SaveAs(target);
        {
            // The limit and the fault live only for the click, so writing and reading files
            // outside the save are not affected by them.
            std::unique_ptr<ScopedFileSizeLimit> limit;
            std::unique_ptr<ScopedWholeFileFault> fault;
            if (kind == Failure::FileSizeLimit) limit = std::make_unique<ScopedFileSizeLimit>(64 * 1024);
            if (kind == Failure::FullAtTheWrite)
                fault = std::make_unique<ScopedWholeFileFault>(WholeFileStep::Write, ENOSPC);
            if (kind == Failure::FullAtTheFlush)
                fault = std::make_unique<ScopedWholeFileFault>(WholeFileStep::Sync, ENOSPC);
            editor_->Button2->click();
        }

        // One error however far the save got before it failed.
        QCOMPARE(Errors().size(), std::size_t{1});
        const QString error = QString::fromStdString(Errors().front());
        const QString expected =
            QStringLiteral("Не удается записать файл \"%1\"").arg(QString::fromStdString(target));
        QVERIFY2(reason.isEmpty() ? error.startsWith(expected) : error == expected + reason,
                 qPrintable(error));
        if (kind == Failure::FolderInTheWay) {
            QVERIFY(QFileInfo(QStringLiteral("target.txt")).isDir());
        } else {
            QCOMPARE(Bytes(ReadBytes(target)), Bytes(oldContent));
        }
        // Hidden entries are listed too, so a leftover temporary file of any name would show. The
        // full disk's filler, and in the working folder the "full" folder itself, are removed
        // before comparing.
        QStringList names = QDir(QString::fromStdString(folder))
                                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(
            QString::fromLatin1(testsupport::FullDisk::FillerName.data(),
                                static_cast<qsizetype>(testsupport::FullDisk::FillerName.size())));
        if (folder == ".") names.removeAll(QStringLiteral("full"));
        QCOMPARE(names, QStringList{QStringLiteral("target.txt")});
        QCOMPARE(editor_->Memo1->toPlainText(), text);
        // The failure leaves the text marked unsaved, so ending the application would still ask.
        QVERIFY(editor_->HasUnsavedText());
    }

    // --- the real dialogs ---

    void RealFileDialogsOfferTheFiltersAndTakeATypedNameAsTyped() {
        session_->UseRealDialogs();  // the drivers below answer the dialogs
        WriteBytes("data.txt", DataFileBytes);

        QStringList openFilters;
        QStringList columns;  // size, type and date of data.txt as the list shows them
        // Stays -1 unless the driver finds the file list's model, so a dialog without that view
        // fails the later comparison with 0.
        int tooNarrow = -1;
        {
            // The driver calls this for each modal widget; anything but a file dialog is ignored.
            testsupport::ModalDriver driver([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (!dialog) return;
                openFilters = dialog->nameFilters();
                // Points the list at the working folder, where data.txt was written.
                dialog->setDirectory(QDir::currentPath());
                auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                QAbstractItemModel* model = view ? view->model() : nullptr;
                if (!model) return;
                tooNarrow = 0;
                // The list fills in from a thread of its own.
                QModelIndex row;
                QTRY_VERIFY_WITH_TIMEOUT((row = FindRow(*view, QStringLiteral("data.txt"))).isValid(), 5000);
                // Waits until the type column of the row has text, because the list fills the
                // details in after the name.
                QTRY_VERIFY_WITH_TIMEOUT(
                    !model->index(row.row(), 2, row.parent()).data().toString().isEmpty(), 5000);
                for (int column = 1; column <= 3; ++column)
                    columns << model->index(row.row(), column, row.parent()).data().toString();
                // Every text fits its column, with room to spare.
                const QFontMetrics metrics(view->font());
                // Counts the columns narrower than their text plus 8 pixels; each bool adds 0 or
                // 1.
                for (int column = 1; column <= 3; ++column)
                    tooNarrow += view->header()->sectionSize(column) <
                                 metrics.horizontalAdvance(columns.value(column - 1)) + 8;
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->setText(QStringLiteral("data.txt"));
                static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
            });
            editor_->Button1->click();
            QVERIFY(driver.Drove());
            QVERIFY(!driver.LeftOpen());
        }
        QCOMPARE(openFilters, QStringList{QStringLiteral("Текстовые файлы (*.txt)")});
        // Russian throughout: the size in kilobytes, the type, the date as day.month.year.
        QCOMPARE(columns.value(0), QStringLiteral("1 КБ"));
        QCOMPARE(columns.value(1), QStringLiteral("Текстовый документ"));
        QCOMPARE(
            columns.value(2),
            QLocale(QLocale::Russian).toString(QFileInfo("data.txt").lastModified(), QLocale::ShortFormat));
        // Two-digit day and month and a four-digit year, followed by a space before the time.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} "))
                     .match(columns.value(2))
                     .hasMatch(),
                 qPrintable(columns.value(2)));
        QCOMPARE(tooNarrow, 0);
        QCOMPARE(Bytes(editor_->Memo1->Text()), Bytes(DataFileText));

        QStringList saveFilters;
        {
            testsupport::ModalDriver driver([&saveFilters](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (!dialog) return;
                saveFilters = dialog->nameFilters();
                // Whichever filter is selected, a name without extension stays so.
                dialog->selectNameFilter(saveFilters.value(1));
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->setText(QStringLiteral("data"));
                static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
            });
            editor_->Button2->click();
            QVERIFY(driver.Drove());
            QVERIFY(!driver.LeftOpen());
        }
        QCOMPARE(saveFilters, (QStringList{QStringLiteral("Текстовые файлы (*.txt)"),
                                           QStringLiteral("Системные файлы (*.bat *.sys)")}));
        // The typed name "data" is used as it stands, with no extension added from the selected
        // filter, and the opened text is written back unchanged.
        QCOMPARE(Bytes(ReadBytes("data")), Bytes(DataFileBytes));
        // Only the two files: the save left no temporary file behind.
        QCOMPARE(QDir().entryList(QDir::Files),
                 (QStringList{QStringLiteral("data"), QStringLiteral("data.txt")}));
        QVERIFY(Errors().empty());
    }

    // The font dialog chooses the colour too, from the classic list among the
    // effects, and has a Help button that leaves it open.
    void RealFontDialogChoosesTheColourAndHasHelp() {
        session_->UseRealDialogs();  // the drivers below answer the dialog
        QString firstColor;
        QString firstFamily;
        QString firstStyle;
        QString sample;
        int colorCount = 0;
        bool hasHelp = false;
        bool openAfterHelp = false;
        {
            testsupport::ModalDriver driver([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFontDialog*>(modal);
                if (!dialog) return;
                // The colour list is found by object name, and the buttons through the dialog's
                // button box; without either, the driver leaves the dialog alone.
                auto* colors = dialog->findChild<QComboBox*>(QStringLiteral("fontColorList"));
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                if (!colors || !buttons) return;
                firstColor = colors->currentText();
                colorCount = colors->count();
                firstFamily = dialog->currentFont().family();
                firstStyle = dialog->currentFont().styleName();
                // The sample text is read from a line edit inside a group box; if several match,
                // the last one wins.
                for (QGroupBox* group : dialog->findChildren<QGroupBox*>())
                    if (auto* edit = group->findChild<QLineEdit*>()) sample = edit->text();
                // Help is clicked with the dialog still open, and the dialog must stay visible
                // afterwards.
                if (QPushButton* help = buttons->button(QDialogButtonBox::Help)) {
                    hasHelp = true;
                    help->click();
                    openAfterHelp = dialog->isVisible();
                }
                // Picks red by its Russian name before accepting.
                colors->setCurrentIndex(colors->findText(QStringLiteral("Красный")));
                dialog->accept();
            });
            editor_->Button3->click();
            QVERIFY(driver.Drove());
            QVERIFY(!driver.LeftOpen());
        }
        QCOMPARE(firstColor, QStringLiteral("Черный"));
        // It opens on the face that stands in for the pane's font, not on a name the
        // list does not have, and its sample is Cyrillic.
        QCOMPARE(firstFamily, QFontInfo(editor_->font()).family());
        QCOMPARE(firstStyle, QFontInfo(editor_->font()).styleName());
        QVERIFY2(sample.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))), qPrintable(sample));
        // Sixteen entries in the colour list.
        QCOMPARE(colorCount, 16);
        QVERIFY(hasHelp);
        QVERIFY(openAfterHelp);
        QVERIFY(editor_->Memo1->TextColor() == (TColor{255, 0, 0}));
        QVERIFY(editor_->FontDialog1->Color() == (TColor{255, 0, 0}));
        // The pane takes the dialog's font, so the two stay equal.
        QCOMPARE(editor_->Memo1->font(), editor_->FontDialog1->Font());

        // Next time it opens with the pane's colour; cancelling changes nothing.
        QString secondColor;
        {
            testsupport::ModalDriver driver([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFontDialog*>(modal);
                if (!dialog) return;
                if (auto* colors = dialog->findChild<QComboBox*>(QStringLiteral("fontColorList"))) {
                    secondColor = colors->currentText();
                    // The colour is changed to the first entry before rejecting, so a kept change
                    // would show in the pane.
                    colors->setCurrentIndex(0);
                }
                dialog->reject();
            });
            editor_->N2->Click();
            QVERIFY(driver.Drove());
        }
        // The second opening starts on red, the pane's current colour.
        QCOMPARE(secondColor, QStringLiteral("Красный"));
        QVERIFY(editor_->Memo1->TextColor() == (TColor{255, 0, 0}));
        QVERIFY(Errors().empty());
    }

    // --- the context menu ---

    void ContextMenuOfPaneAndWindowIsTheEditorsOwn_data() {
        // where picks the pane's viewport (0), the window's client area (1) or the menu bar (2).
        QTest::addColumn<int>("where");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right click in the pane") << 0 << true;
        QTest::newRow("right click beside the buttons") << 1 << true;
        QTest::newRow("right click on the menu bar") << 2 << false;
    }
    void ContextMenuOfPaneAndWindowIsTheEditorsOwn() {
        QFETCH(int, where);
        QFETCH(bool, opens);
        QVERIFY(QTest::qWaitForWindowExposed(editor_));
        // Mouse events in the pane arrive at its viewport, not at the pane widget itself.
        QWidget* const targets[] = {editor_->Memo1->viewport(), editor_->Client(), editor_->menuBar()};
        QWidget* target = targets[where];
        // (500, 200) lies right of the pane's 457-pixel width and below the last button, which
        // ends at y 105.
        const QPoint position = where == 1 ? QPoint(500, 200) : QPoint(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, target->mapToGlobal(position));
        QApplication::sendEvent(target, &event);

        QMenu* menu = editor_->PopupMenu1->Menu();
        QCOMPARE(menu->isVisible(), opens);
        if (!opens) return;
        // The popup opens at the click's global position.
        QCOMPARE(menu->pos(), target->mapToGlobal(position));
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Font"));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Clear"));
        menu->hide();
    }

    // --- hiding and showing ---

    void TextAndFontSurviveHidingAndShowing() {
        // The font dialog accepts ChosenFont, so the font's survival can be checked after hiding
        // and showing.
        session_->Dialogs().ChooseFont = [](TFontDialog& dialog) {
            dialog.SetFont(ChosenFont());
            return true;
        };
        Type(QStringLiteral("набранный текст"));
        editor_->Button3->click();
        // Close only hides the editor; the same window comes back on Show.
        editor_->Close();
        QVERIFY(!editor_->isVisible());
        editor_->Show();
        QVERIFY(editor_->isVisible());
        QCOMPARE(editor_->Memo1->toPlainText(), QStringLiteral("набранный текст"));
        QCOMPARE(editor_->Memo1->font(), ChosenFont());
        // Hiding keeps the unsaved mark as well as the text.
        QVERIFY(editor_->HasUnsavedText());

        // The font dialog opens with the pane's current font.
        QFont offered;
        // Records the font offered and cancels, so the pane is not changed again.
        session_->Dialogs().ChooseFont = [&offered](TFontDialog& dialog) {
            offered = dialog.Font();
            return false;
        };
        editor_->N2->Click();
        QCOMPARE(offered, ChosenFont());
    }

    // --- the question before the application ends ---

    void EndingAsksOnlyAboutUnsavedText_data() {
        // Each row runs a history of steps, answers any question with answer, accepts or cancels
        // the save dialog, then checks the question, the result and saved.txt.
        QTest::addColumn<QString>("history");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveConfirmed");
        QTest::addColumn<bool>("expectAsked");
        QTest::addColumn<bool>("expectEnd");
        QTest::addColumn<QByteArray>("expectFile");  // "saved.txt" afterwards; "-" for none
        using A = TForm4::SaveAnswer;
        // Opening, changing the font, saving or clearing leave nothing unsaved, so nothing is
        // asked and ending goes ahead.
        QTest::newRow("untouched editor") << "" << int(A::Cancel) << true << false << true << QByteArray("-");
        QTest::newRow("opened, not changed")
            << "open" << int(A::Cancel) << true << false << true << QByteArray("-");
        QTest::newRow("font changed only")
            << "font" << int(A::Cancel) << true << false << true << QByteArray("-");
        QTest::newRow("typed, then saved")
            << "type save" << int(A::Cancel) << true << false << true << QByteArray("x\r\n");
        QTest::newRow("typed, then cleared")
            << "type clear" << int(A::Cancel) << true << false << true << QByteArray("-");
        QTest::newRow("typed after opening, discard")
            << "open type" << int(A::Discard) << true << true << true << QByteArray("-");
        // Cancel keeps the application running; Discard ends it without writing.
        QTest::newRow("typed, cancel")
            << "type" << int(A::Cancel) << true << true << false << QByteArray("-");
        // Save writes the typed "x" as "x\r\n" and lets the application end.
        QTest::newRow("typed, save") << "type" << int(A::Save) << true << true << true << QByteArray("x\r\n");
        // Save chosen but the save dialog cancelled: nothing is written and ending is refused.
        QTest::newRow("typed, save, dialog cancelled")
            << "type" << int(A::Save) << false << true << false << QByteArray("-");
    }
    void EndingAsksOnlyAboutUnsavedText() {
        QFETCH(QString, history);
        QFETCH(int, answer);
        QFETCH(bool, saveConfirmed);
        QFETCH(bool, expectAsked);
        QFETCH(bool, expectEnd);
        QFETCH(QByteArray, expectFile);
        WriteBytes("data.txt", DataFileBytes);
        OpenWith("data.txt");
        // Every save writes to saved.txt only when the row accepts the dialog.
        session_->Dialogs().SaveFile = [saveConfirmed](TSaveDialog& dialog) {
            dialog.SetFileName("saved.txt");
            return saveConfirmed;
        };
        session_->Dialogs().ChooseFont = [](TFontDialog& dialog) {
            dialog.SetFont(ChosenFont());
            return true;
        };
        // Steps run in the order given; an empty history runs none.
        for (const QString& step : history.split(QChar(u' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("open")) editor_->Button1->click();
            if (step == QLatin1String("font")) editor_->Button3->click();
            if (step == QLatin1String("type")) Type(QStringLiteral("x"));
            if (step == QLatin1String("save")) editor_->Button2->click();
            if (step == QLatin1String("clear")) editor_->N3->Click();
        }
        // Set after the steps, so asked_ counts only the question CanEndApplication asks.
        Answer(static_cast<TForm4::SaveAnswer>(answer));

        QCOMPARE(editor_->CanEndApplication(), expectEnd);
        QCOMPARE(asked_, expectAsked ? 1 : 0);
        // "-" means the file must not exist at all.
        if (expectFile == "-") {
            QVERIFY(!QFileInfo::exists(QStringLiteral("saved.txt")));
        } else {
            QCOMPARE(Bytes(ReadBytes("saved.txt")), expectFile);
        }
        QVERIFY(Errors().empty());
    }

    void EndingWithAFailedSaveReportsItAndKeepsRunning() {
        // A folder under the chosen name makes the save that Save asks for fail.
        QVERIFY(QDir().mkdir(QStringLiteral("saved.txt")));
        SaveAs("saved.txt");
        Answer(TForm4::SaveAnswer::Save);
        Type(QStringLiteral("x"));
        // The failed save is reported once, naming the file; ending is refused and the text stays
        // unsaved.
        QVERIFY(!editor_->CanEndApplication());
        QCOMPARE(Errors().size(), std::size_t{1});
        QVERIFY(Errors().front().find("\"saved.txt\"") != std::string::npos);
        QCOMPARE(editor_->Memo1->toPlainText(), QStringLiteral("x"));
        QVERIFY(editor_->HasUnsavedText());
    }

    // The question box itself, answered by its buttons.
    void SaveQuestionBoxAsksInRussian_data() {
        QTest::addColumn<QString>("button");  // empty: closed by its frame
        QTest::addColumn<bool>("expectEnd");
        QTest::newRow("Не сохранять") << QStringLiteral("Не сохранять") << true;
        QTest::newRow("Отмена") << QStringLiteral("Отмена") << false;
        QTest::newRow("Сохранить, then the save dialog cancelled") << QStringLiteral("Сохранить") << false;
        QTest::newRow("box closed") << QString() << false;
    }
    void SaveQuestionBoxAsksInRussian() {
        QFETCH(QString, button);
        QFETCH(bool, expectEnd);
        // Stopped before a real modal box is shown, which the driver below answers.
        session_->StopWatchdog();
        // The real question box, the save dialog scripted.
        DialogService* scripted = SetDialogs(nullptr);
        DialogService& modalDialogs = Dialogs();
        SetDialogs(scripted);
        // Only questions go to the real box; file dialogs stay scripted.
        session_->Dialogs().Answer = [&modalDialogs](const TQuestion& question) {
            return modalDialogs.Ask(question);
        };
        int saveDialogs = 0;
        // Counts save dialogs and cancels each, so choosing Сохранить still refuses to end.
        session_->Dialogs().SaveFile = [&saveDialogs](TSaveDialog&) {
            ++saveDialogs;
            return false;
        };
        Type(QStringLiteral("x"));

        QString text;
        QStringList buttons;
        bool ended = false;
        {
            testsupport::ModalDriver driver([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (!box) return;
                text = box->text();
                for (QAbstractButton* b : box->buttons()) buttons << b->text();
                // An empty button name closes the box as its frame would.
                if (button.isEmpty()) {
                    box->close();
                    return;
                }
                for (QAbstractButton* b : box->buttons()) {
                    if (b->text() == button) b->click();
                }
            });
            // The box is modal inside this call; the driver answers it while the call waits.
            ended = editor_->CanEndApplication();
            QVERIFY(driver.Drove());
            QVERIFY(!driver.LeftOpen());
        }
        QVERIFY2(text.contains(QStringLiteral("Сохранить")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Редактирование данных")));
        // Sorted, so only the set of captions is checked, not their order.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Не сохранять"), QStringLiteral("Отмена"),
                                       QStringLiteral("Сохранить")}));
        QCOMPARE(ended, expectEnd);
        // The save dialog opens only after Сохранить.
        QCOMPARE(saveDialogs, button == QStringLiteral("Сохранить") ? 1 : 0);
    }

    // The main window asks the editor before it closes, by Close ("Выход") and by
    // the frame's close button alike.
    void ClosingTheMainWindowAsksAndCancelKeepsTheApplicationRunning_data() {
        QTest::addColumn<bool>("frameButton");
        QTest::addColumn<bool>("typed");
        QTest::newRow("nothing typed, Close as Выход does") << false << false;
        QTest::newRow("nothing typed, frame close button") << true << false;
        QTest::newRow("typed, Close as Выход does") << false << true;
        QTest::newRow("typed, frame close button") << true << true;
    }
    void ClosingTheMainWindowAsksAndCancelKeepsTheApplicationRunning() {
        QFETCH(bool, frameButton);
        QFETCH(bool, typed);
        TForm* mainForm = Application->MainForm();
        // Ties the main window's close query to the editor, so closing asks whenever text is
        // unsaved.
        mainForm->OnCloseQuery = [this] { return editor_->CanEndApplication(); };
        mainForm->Show();
        QVERIFY(QTest::qWaitForWindowExposed(mainForm));
        // The frame's button is stood in for by closing the native window; otherwise Close is
        // called as the menu item would.
        const auto close = [mainForm, frameButton] {
            if (frameButton) {
                mainForm->windowHandle()->close();
            } else {
                mainForm->Close();
            }
        };
        Answer(TForm4::SaveAnswer::Cancel);
        // With text typed, Cancel must leave the application running and both windows shown; then
        // Discard is set for the second close.
        if (typed) {
            Type(QStringLiteral("x"));
            close();
            QCOMPARE(asked_, 1);
            QVERIFY(!Application->Terminated());
            QVERIFY(mainForm->isVisible());
            QVERIFY(editor_->isVisible());
            Answer(TForm4::SaveAnswer::Discard);
        }
        close();
        // Nothing typed means nothing asked. Typed means two questions, the Cancel and the
        // Discard.
        QCOMPARE(asked_, typed ? 2 : 0);
        QVERIFY(Application->Terminated());
        QVERIFY(!mainForm->isVisible());
        // Ending the application hides the editor too.
        QVERIFY(!editor_->isVisible());
    }
};

QTEST_MAIN(EditorWindowTest)
#include "EditorWindowTest.moc"
