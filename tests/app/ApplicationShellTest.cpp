// The application shell: the window set, the main window's menu, and every
// command of the main window run against a working directory of result files.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "app/Grafik_app_8.h"
#include "app/Grafik_app_9.h"
#include "app/Quellin_1.h"
#include "auxwin/Edit.h"
#include "auxwin/Text.h"
#include "chartwindows/Grafik_app_1.h"
#include "chartwindows/Grafik_app_2.h"
#include "chartwindows/Grafik_app_3.h"
#include "chartwindows/Grafik_app_4.h"
#include "chartwindows/Grafik_app_5.h"
#include "chartwindows/Grafik_app_6.h"
#include "chartwindows/Grafik_app_7.h"
#include "core/Errors.h"
#include "support/GuiTestSupport.h"
#include "textdata/Cp1251.h"
#include "textdata/SiblingFiles.h"

namespace {
// Copies the bytes of a std::string into a QByteArray unchanged, so each QCOMPARE of pane text is
// a byte-exact comparison of UTF-8 and a failure prints both sides.
QByteArray Utf8(const std::string& text) { return QByteArray::fromStdString(text); }

// Distinct content for each result file: its name and a Cyrillic line, written
// as Windows-1251 with CR LF, so a pane shows which file it holds.
std::string ContentOf(std::string_view name) { return "Файл " + std::string(name) + "\nстрока 2"; }

// Writes ContentOf(name) into the working directory under the bare name. Every LF is turned into
// CR LF before Utf8ToCp1251 encodes it, so the file holds what the commands expect to read.
void WriteResultFile(std::string_view name) {
    std::string text = ContentOf(name);
    std::string withCrLf;
    // Each '\n' gets a '\r' put in front of it. For example, "Файл a\nстрока 2" becomes "Файл
    // a\r\nстрока 2"; a '\r' already present would be kept, but ContentOf never makes one.
    for (char c : text) {
        if (c == '\n') withCrLf += '\r';
        withCrLf += c;
    }
    // Binary mode stops the stream from translating line ends a second time, and trunc drops
    // whatever an earlier write left in the file.
    std::ofstream out{std::string(name), std::ios::binary | std::ios::trunc};
    out << Utf8ToCp1251(withCrLf);
}

// Writes every file of SiblingCatalogue, so any display command finds all of its inputs. The
// failure tests then remove single files from this full set.
void WriteAllResultFiles() {
    for (const SiblingFile& file : SiblingCatalogue()) WriteResultFile(file.Name);
}

// The string_view is converted with its explicit size because data() need not end in a terminator.
// QFile::remove's result is ignored, so removing an absent file is no error.
void RemoveFile(std::string_view name) { QFile::remove(QString::fromUtf8(name.data(), name.size())); }

// The panes a command fills.
enum class Target { MainWindow, Form8, Form9 };

// Maps a Target to the upper pane, Memo1, of its window; the default branch serves MainWindow.
// Form1, Form8 and Form9 are only set once init has run CreateWindowSet.
TMemo* UpperPane(Target target) {
    switch (target) {
        case Target::Form8:
            return Form8->Memo1;
        case Target::Form9:
            return Form9->Memo1;
        default:
            return Form1->Memo1;
    }
}

// Same mapping as UpperPane, for Memo2, the lower pane of each window.
TMemo* LowerPane(Target target) {
    switch (target) {
        case Target::Form8:
            return Form8->Memo2;
        case Target::Form9:
            return Form9->Memo2;
        default:
            return Form1->Memo2;
    }
}

// The window that owns the panes of a Target. It is used to check which windows a command leaves
// visible.
TForm* WindowOf(Target target) {
    switch (target) {
        case Target::Form8:
            return Form8;
        case Target::Form9:
            return Form9;
        default:
            return Form1;
    }
}

// A control the user clicks, by its name in the main window.
void ClickControl(const QString& name) {
    // Buttons are looked up first, then menu items of the same name. A name that matches neither
    // fails the test through QVERIFY2 with the name as its message; that returns from this helper
    // only.
    if (auto* button = Form1->findChild<TButton*>(name)) {
        button->click();
        return;
    }
    auto* item = Form1->findChild<TMenuItem*>(name);
    QVERIFY2(item, qPrintable(name));
    // Triggers the item's action, the same path a click on the menu entry takes.
    item->Action()->trigger();
}

using FileName = std::string;
using testsupport::NextTabStop;
}  // namespace

// Registers Target and FileName with the meta-type system so they can be columns of the QTest data
// tables and be read back by QFETCH.
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(FileName)

class ApplicationShellTest : public QObject {
    Q_OBJECT

private:
    // A fresh session is made in init before each test function and destroyed in cleanup after it,
    // so no test sees another's errors.
    std::unique_ptr<testsupport::WindowTestSession> session_;

    // A reference into the session's error list. Tests count its entries after each command, read
    // their text and clear it between steps.
    std::vector<std::string>& Errors() { return session_->Errors(); }

    // Every pane holds a marker of its own, to see what a command leaves alone.
    static void MarkAllPanes() {
        // Gives all six panes of the three result-bearing windows a known text. A later check can
        // then tell a pane a command loaded from one it left alone.
        for (Target target : {Target::MainWindow, Target::Form8, Target::Form9}) {
            UpperPane(target)->SetText("old upper");
            LowerPane(target)->SetText("old lower");
        }
    }

private slots:
    // QtTest calls this before every test function. The session is created first, then the about
    // text file, then the windows, because the about window reads that file during creation.
    void init() {
        session_ = std::make_unique<testsupport::WindowTestSession>();
        // The about window reads its text while the window set is created.
        std::ofstream(std::string(files::AboutText), std::ios::binary) << "Quellin\r\n";
        // Creates the twelve windows and sets the global form pointers that the helpers above
        // dereference.
        CreateWindowSet();
    }

    // QtTest calls this after every test function. Finish returns a description of any modal
    // window still open; the session is reset before the check, so teardown happens even when
    // QVERIFY2 fails and returns.
    void cleanup() {
        const QString modal = session_->Finish();
        session_.reset();
        QVERIFY2(modal.isEmpty(), qPrintable(modal));
    }

    // --- the window set ---

    void WindowSetIsCreatedOnceInOrder() {
        // Forms() lists the windows in creation order. That order is not numeric: Form8 and Form9
        // come right after Form2, and Form3 after Form4.
        const std::vector<TForm*> forms = Application->Forms();
        const std::vector<TForm*> expected = {Form1, Form2,  Form8,  Form9, Form4,  Form3,
                                              Form7, Form10, Form11, Form5, Form12, Form6};
        QCOMPARE(forms.size(), expected.size());
        for (std::size_t i = 0; i < forms.size(); ++i) {
            // Each entry must be non-null and be the very object its global points to; the index
            // is the failure message.
            QVERIFY2(forms[i] != nullptr && forms[i] == expected[i], qPrintable(QString::number(i)));
        }
        // The first window created is the main form.
        QCOMPARE(Application->MainForm(), static_cast<TForm*>(Form1));
        // typeid on a dereferenced pointer checks each object's actual class, so a global bound to
        // an object of the wrong class is caught.
        QVERIFY(typeid(*forms[0]) == typeid(TForm1));
        QVERIFY(typeid(*forms[1]) == typeid(TForm2));
        QVERIFY(typeid(*forms[2]) == typeid(TForm8));
        QVERIFY(typeid(*forms[3]) == typeid(TForm9));
        QVERIFY(typeid(*forms[4]) == typeid(TForm4));
        QVERIFY(typeid(*forms[5]) == typeid(TForm3));
        QVERIFY(typeid(*forms[6]) == typeid(TForm7));
        QVERIFY(typeid(*forms[7]) == typeid(TForm10));
        QVERIFY(typeid(*forms[8]) == typeid(TForm11));
        QVERIFY(typeid(*forms[9]) == typeid(TForm5));
        QVERIFY(typeid(*forms[10]) == typeid(TForm12));
        QVERIFY(typeid(*forms[11]) == typeid(TForm6));
    }

    // One row per window: order is its index in Forms(), and caption is UTF-8 bytes. outer is the
    // frame rectangle (left, top, width, height); maximize says whether the maximize button is
    // present; centred says whether the window is centred.
    void EveryWindowHasItsStoredSettings_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<bool>("maximize");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<QString>("fontFamily");
        QTest::addColumn<int>("fontPixels");
        // clang-format off
        QTest::newRow("Form1")  << 0  << Utf8("Моделирование Quellin ") << QRect(323, 145, 759, 689) << true  << false << "Times New Roman" << 11;
        QTest::newRow("Form2")  << 1  << Utf8("График G и.п.") << QRect(255, 308, 870, 640) << false << false << "MS Sans Serif" << 11;
        QTest::newRow("Form8")  << 2  << Utf8("Распределение плотности вероятности") << QRect(347, 300, 870, 846) << true << false << "Times New Roman" << 16;
        QTest::newRow("Form9")  << 3  << Utf8("Оптимизация корректирующего усилителя") << QRect(258, 144, 870, 863) << true << false << "MS Sans Serif" << 11;
        QTest::newRow("Form4")  << 4  << Utf8("Редактирование данных") << QRect(192, 114, 553, 357) << true << false << "MS Sans Serif" << 11;
        QTest::newRow("Form3")  << 5  << Utf8("График S э.с.") << QRect(290, 503, 870, 640) << false << false << "MS Sans Serif" << 11;
        QTest::newRow("Form7")  << 6  << Utf8("Функция плотности вероятности распределения импульсной помехи") << QRect(473, 385, 870, 640) << true << true << "MS Sans Serif" << 11;
        QTest::newRow("Form10") << 7  << Utf8("График глаз-диаграммы") << QRect(310, 582, 870, 640) << true << false << "MS Sans Serif" << 11;
        QTest::newRow("Form11") << 8  << Utf8("Функция распределения плотности вероятности межсимвольной помехи") << QRect(329, 217, 870, 640) << true << false << "MS Sans Serif" << 11;
        QTest::newRow("Form5")  << 9  << Utf8("О программе \"Моделирование Quellin\"") << QRect(192, 114, 870, 640) << true << false << "MS Sans Serif" << 11;
        QTest::newRow("Form12") << 10 << Utf8("Корреляционная функция R к.ф.") << QRect(269, 584, 870, 640) << true << false << "MS Sans Serif" << 11;
        QTest::newRow("Form6")  << 11 << Utf8("График Gш и.п.") << QRect(788, 400, 870, 640) << true << false << "MS Sans Serif" << 11;
        // clang-format on
    }
    // Runs once per row of the table above, checking one window against its stored settings.
    void EveryWindowHasItsStoredSettings() {
        QFETCH(int, order);
        QFETCH(QByteArray, caption);
        QFETCH(QRect, outer);
        QFETCH(bool, maximize);
        QFETCH(bool, centred);
        QFETCH(QString, fontFamily);
        QFETCH(int, fontPixels);
        // at() throws on an index outside the window set instead of reading past it.
        TForm* form = Application->Forms().at(static_cast<std::size_t>(order));
        QCOMPARE(form->Caption().toUtf8(), caption);
        // The outer rectangle includes the frame. For a top-level widget pos() is also the frame
        // position, so the two must agree at the top-left corner.
        QCOMPARE(QRect(form->OuterLeft(), form->OuterTop(), form->OuterWidth(), form->OuterHeight()), outer);
        QCOMPARE(form->pos(), outer.topLeft());
        QCOMPARE(form->HasMaximizeButton(), maximize);
        // The stored maximize setting and the real Qt window flag are checked separately, so both
        // must match the table.
        QCOMPARE(bool(form->windowFlags() & Qt::WindowMaximizeButtonHint), maximize);
        QCOMPARE(form->Centred(), centred);
        QCOMPARE(form->font().family(), fontFamily);
        QCOMPARE(form->font().pixelSize(), fontPixels);
        QVERIFY(!form->isVisible());  // all hidden until the loop or a command shows them
        // Every window shares this one fixed window background colour.
        QCOMPARE(form->palette().color(QPalette::Window), QColor(212, 208, 200));
    }

    // Application->Run enters the event loop. A zero-delay single shot fires only once the loop is
    // running, so the visibility sample is taken during Run; the exit click then ends it.
    void TheLoopShowsOnlyTheMainWindowAndVyhodEndsIt() {
        QStringList visibleWhileRunning;
        QTimer::singleShot(0, [&] {
            for (TForm* form : Application->Forms()) {
                if (form->isVisible()) visibleWhileRunning << form->Caption();
            }
            ClickControl(QStringLiteral("N17"));  // "           Выход"
        });
        // Run must return 0 after the exit command.
        QCOMPARE(Application->Run(), 0);
        QCOMPARE(visibleWhileRunning, QStringList{QStringLiteral("Моделирование Quellin ")});
        QVERIFY(Application->Terminated());
        // After exit, no window is left visible.
        for (TForm* form : Application->Forms()) QVERIFY(!form->isVisible());
        QVERIFY(Errors().empty());
    }

    // --- the main window ---

    void MainWindowLayout() {
        // The client area excludes the frame: 751 by 642 here, against the outer 759 by 689 in the
        // settings table.
        QCOMPARE(Form1->ClientWidth(), 751);
        QCOMPARE(Form1->ClientHeight(), 642);
        // The buttons sit 56 pixels apart but are 57 wide. For example, Button2 spans 0 to 57
        // while Button3 starts at 56, so neighbours overlap by one pixel.
        const struct {
            TButton* button;
            const char* caption;
            int left;
        } buttons[] = {{Form1->Button2, "Gд имп", 0},
                       {Form1->Button3, "Gш ку имп", 56},
                       {Form1->Button4, "Gд мсп", 112},
                       {Form1->Button6, "Gш ку мсп", 168}};
        for (const auto& row : buttons) {
            QCOMPARE(row.button->text().toUtf8(), QByteArray(row.caption));
            QCOMPARE(row.button->geometry(), QRect(row.left, 0, 57, 25));
            QCOMPARE(row.button->font().family(), QStringLiteral("Times New Roman"));
            QCOMPARE(row.button->font().pixelSize(), 11);
        }
        // The three windows with panes are searched by object name. Both panes are 1273 wide, far
        // wider than the 751-pixel client, and the lower one starts at 24 + 420 = 444, right below
        // the upper.
        for (TForm* form : std::initializer_list<TForm*>{Form1, Form8, Form9}) {
            auto* upper = form->findChild<TMemo*>(QStringLiteral("Memo1"));
            auto* lower = form->findChild<TMemo*>(QStringLiteral("Memo2"));
            QVERIFY(upper && lower);
            QCOMPARE(upper->geometry(), QRect(0, 24, 1273, 420));
            QCOMPARE(lower->geometry(), QRect(0, 444, 1273, 420));
            QCOMPARE(upper->TextColor(), clBlue);
            QCOMPARE(lower->TextColor(), clGreen);
            for (TMemo* pane : {upper, lower}) {
                QCOMPARE(pane->font().family(), QStringLiteral("Times New Roman"));
                QCOMPARE(pane->font().pixelSize(), 13);
                QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
                QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
                QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::WidgetWidth);
                QVERIFY(!pane->isReadOnly());
                // The panes start empty, before any command fills them.
                QVERIFY(pane->toPlainText().isEmpty());
            }
        }
        // Tab order: the four buttons, then the lower pane, then the upper one.
        QCOMPARE(NextTabStop(Form1->Button2), static_cast<QWidget*>(Form1->Button3));
        QCOMPARE(NextTabStop(Form1->Button3), static_cast<QWidget*>(Form1->Button4));
        QCOMPARE(NextTabStop(Form1->Button4), static_cast<QWidget*>(Form1->Button6));
        QCOMPARE(NextTabStop(Form1->Button6), static_cast<QWidget*>(Form1->Memo2));
        QCOMPARE(NextTabStop(Form1->Memo2), static_cast<QWidget*>(Form1->Memo1));

        // Enlarging the window uncovers more of the panes but neither moves nor
        // resizes them.
        Form1->Show();
        // The window is shown and exposed before the resize, so the window system applies the new
        // size to a real window.
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        Form1->SetClientSize(1400, 1000);
        // The resize may take effect asynchronously, so QTRY_COMPARE polls until the client area
        // reports the new size.
        QTRY_COMPARE(Form1->Client()->size(), QSize(1400, 1000));
        QCOMPARE(Form1->Memo1->geometry(), QRect(0, 24, 1273, 420));
        QCOMPARE(Form1->Memo2->geometry(), QRect(0, 444, 1273, 420));
        QCOMPARE(Form1->Button6->geometry(), QRect(168, 0, 57, 25));
    }

    // The menu is compared item by item in the order the user sees it, with each item's parent and
    // caption.
    void MenuTreeHasTheExactCaptions() {
        // Each row: the item's name, its parent's name ("" for the menu bar), caption.
        const struct {
            const char* name;
            const char* parent;
            const char* caption;
        } expected[] = {
            {"N1", "", "Программа"},
            {"N11", "N1", "Помеха"},
            {"N4", "N11", "Расчет"},
            {"N21", "N1", "Шум"},
            {"N5", "N21", "Расчет"},
            {"W4", "N1", "W п.в. имп. помех"},
            {"N31", "W4", "Расчет"},
            {"W1", "N1", "КУ опт."},
            {"N13", "W1", "Расчет"},
            {"W2", "N1", "S э.с.   кода"},
            {"N15", "W2", "Расчет"},
            {"W5", "N1", "W п.в. мсп. помех "},
            {"N41", "W5", "Расчет"},
            {"N2", "", "           Конфигурация"},
            {"N6", "N2", "Помеха"},
            {"N7", "N6", "Формировать"},
            {"N8", "N2", "Среда"},
            {"N9", "N8", "Формировать"},
            {"N12", "N2", "Канал"},
            {"N14", "N12", "Формировать"},
            {"N37", "N2", "КУ"},
            {"N38", "N37", "Формировать"},
            {"N39", "N2", "Форма сигнала"},
            {"N40", "N39", "Формировать"},
            {"N3", "", "           Данные"},
            {"N18", "N3", "Редактировать"},
            {"N19", "N18", "Загрузить"},
            {"N10", "", "           График"},
            {"N26", "N10", "Помеха"},
            {"N27", "N26", "Показать"},
            {"N28", "N10", "Шум"},
            {"N29", "N28", "Показать"},
            {"P1", "N10", "W п.в. имп. помех"},
            {"N30", "P1", "Показать"},
            {"N32", "N10", "РГД"},
            {"N33", "N32", "Показать"},
            {"W3", "N10", "W п.в. мсп"},
            {"N34", "W3", "Показать"},
            {"R3", "N10", "R к.ф.  кода"},
            {"N35", "R3", "Показать"},
            {"S1", "N10", "S  э.с.   кода"},
            {"N36", "S1", "Показать"},
            {"N16", "", "           О программе"},
            {"N17", "", "           Выход"},
        };
        // Walk the menu as the user sees it, in menu order.
        QList<QStringList> seen;
        // A std::function is used because the lambda must call itself for each submenu, which a
        // plain lambda cannot name.
        std::function<void(const QList<QAction*>&, const QString&)> walk = [&](const QList<QAction*>& actions,
                                                                               const QString& parent) {
            for (QAction* action : actions) {
                seen.push_back({action->objectName(), parent, action->text()});
                // No caption may contain '&'. Qt would read it as a mnemonic marker, and the next
                // two checks require that no item has a mnemonic or a shortcut.
                QVERIFY2(!action->text().contains(QChar(u'&')), qPrintable(action->objectName()));
                QVERIFY(QKeySequence::mnemonic(action->text()).isEmpty());
                QVERIFY(action->shortcut().isEmpty());
                // Recurses into a submenu, passing the current item's name as the parent of its
                // entries.
                if (QMenu* menu = action->menu<QMenu*>()) walk(menu->actions(), action->objectName());
            }
        };
        // The walk starts at the menu bar with an empty parent, matching the "" rows of the table.
        walk(Form1->MainMenu1->MenuBar()->actions(), QString());
        // The counts are compared first; on a mismatch QCOMPARE returns, so the loop below never
        // indexes past the table.
        QCOMPARE(seen.size(), qsizetype(std::size(expected)));
        for (qsizetype i = 0; i < seen.size(); ++i) {
            const auto& row = expected[i];
            QCOMPARE(seen[i][0], QString::fromUtf8(row.name));
            QCOMPARE(seen[i][1], QString::fromUtf8(row.parent));
            // Captions are compared as UTF-8 bytes, which keeps the leading spaces and Cyrillic
            // exact.
            QCOMPARE(seen[i][2].toUtf8(), QByteArray(row.caption));
        }
        // Only command items have a handler; entries that open a submenu have none.
        for (TMenuItem* item : Form1->findChildren<TMenuItem*>()) {
            // Checked over every menu item: an item has an OnClick handler exactly when it has no
            // submenu.
            QCOMPARE(bool(item->OnClick), item->SubMenu() == nullptr);
        }
    }

    // --- the command table ---

    void DisplayCommandsLoadTheirFiles_data() {
        // control is the button or menu item to click, and target is the window whose panes it
        // fills. upper and lower are the files expected in those panes.
        QTest::addColumn<QString>("control");
        QTest::addColumn<Target>("target");
        QTest::addColumn<FileName>("upper");
        QTest::addColumn<FileName>("lower");  // empty: the lower pane keeps its text
        using T = Target;
        // Adds one data row, turning the file names into FileName so their column type matches
        // QFETCH.
        const auto row = [](const char* name, const char* control, T target, std::string_view upper,
                            std::string_view lower) {
            QTest::newRow(name) << QString::fromLatin1(control) << target << FileName(upper)
                                << FileName(lower);
        };
        // The four buttons fill only the upper pane of the main window, hence the empty lower file
        // name.
        row("Button2 Gд имп", "Button2", T::MainWindow, files::ButtonImpulseGain, "");
        row("Button3 Gш ку имп", "Button3", T::MainWindow, files::ButtonImpulseNoiseGain, "");
        row("Button4 Gд мсп", "Button4", T::MainWindow, files::ButtonIsiGain, "");
        row("Button6 Gш ку мсп", "Button6", T::MainWindow, files::ButtonIsiNoiseGain, "");
        row("N4 interference", "N4", T::MainWindow, "output_app_1_ddp.txt", "output_app_1_gdp.txt");
        row("N31 impulse density", "N31", T::Form8, "output_app_3_dpw.txt", "output_app_3_gpw.txt");
        row("N13 equaliser", "N13", T::Form9, "output_app_4_ddia.txt", "output_app_4_gdia.txt");
        row("N15 spectrum", "N15", T::MainWindow, "output_app_5_d.txt", "output_app_5_g.txt");
        row("N41 isi density", "N41", T::MainWindow, "output_app_6_dpw.txt", "output_app_6_gpw.txt");
        row("N7 interference", "N7", T::MainWindow, "output_app_10_gachx.txt", "output_app_10_gimp.txt");
        row("N9 medium", "N9", T::MainWindow, "output_app_11_gachx.txt", "output_app_11_gimp.txt");
        row("N14 channel", "N14", T::MainWindow, "output_app_12_gachx.txt", "output_app_12_gimp.txt");
        row("N38 amplifier", "N38", T::MainWindow, "output_app_13_gachx.txt", "output_app_13_gimp.txt");
        // Unlike N7 to N38, N40 puts the gimp file in the upper pane and the gachx file in the
        // lower.
        row("N40 signal shape, reversed", "N40", T::MainWindow, "output_app_14_gimp.txt",
            "output_app_14_gachx.txt");
    }
    // Runs one command with all result files present and checks which panes change and which
    // window is shown.
    void DisplayCommandsLoadTheirFiles() {
        QFETCH(QString, control);
        QFETCH(Target, target);
        QFETCH(FileName, upper);
        QFETCH(FileName, lower);
        WriteAllResultFiles();
        // Marking after the files are written makes any pane the command does not load keep its
        // marker.
        MarkAllPanes();
        ClickControl(control);
        QVERIFY(Errors().empty());
        QCOMPARE(Utf8(UpperPane(target)->Text()), Utf8(ContentOf(upper)));
        // With no lower file in the row, the lower pane must still hold its marker.
        QCOMPARE(Utf8(LowerPane(target)->Text()),
                 lower.empty() ? QByteArray("old lower") : Utf8(ContentOf(lower)));
        // No other pane is touched.
        for (Target other : {Target::MainWindow, Target::Form8, Target::Form9}) {
            // The target's own panes were checked above; every other window's panes must keep
            // their markers.
            if (other == target) continue;
            QCOMPARE(Utf8(UpperPane(other)->Text()), QByteArray("old upper"));
            QCOMPARE(Utf8(LowerPane(other)->Text()), QByteArray("old lower"));
        }
        // Result windows Form8 and Form9 are shown by their commands. The main window is never
        // shown in this test, so it stays hidden.
        QCOMPARE(WindowOf(target)->isVisible(), target != Target::MainWindow);

        // Read afresh each time: a rewritten file shows at the next command.
        std::ofstream(upper, std::ios::binary | std::ios::trunc) << "\xED\xEE\xE2\xEE\xE5";
        ClickControl(control);
        QCOMPARE(Utf8(UpperPane(target)->Text()), Utf8("новое"));
    }

    // first and second are the files a two-file command reads, in the order it reads them; for N40
    // the impulse file comes first.
    void TwoFileCommandFailures_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Target>("target");
        QTest::addColumn<FileName>("first");
        QTest::addColumn<FileName>("second");
        using T = Target;
        const auto row = [](const char* control, T target, std::string_view first, std::string_view second) {
            QTest::newRow(control) << QString::fromLatin1(control) << target << FileName(first)
                                   << FileName(second);
        };
        row("N4", T::MainWindow, files::InterferenceTable, files::InterferenceGraph);
        row("N31", T::Form8, files::ImpulseDensityTable, files::ImpulseDensityGraph);
        row("N13", T::Form9, files::EqualizerTable, files::EqualizerGraph);
        row("N15", T::MainWindow, files::SpectrumTable, files::SpectrumGraph);
        row("N41", T::MainWindow, files::IsiDensityTable, files::IsiDensityGraph);
        row("N7", T::MainWindow, files::InterferenceResponse, files::InterferenceImpulse);
        row("N9", T::MainWindow, files::MediumResponse, files::MediumImpulse);
        row("N14", T::MainWindow, files::ChannelResponseGraph, files::ChannelImpulse);
        row("N38", T::MainWindow, files::AmplifierResponse, files::AmplifierImpulse);
        row("N40", T::MainWindow, files::SignalImpulse, files::SignalResponse);
    }
    // Checks two failure cases in turn: the first file missing, and then only the second missing.
    void TwoFileCommandFailures() {
        QFETCH(QString, control);
        QFETCH(Target, target);
        QFETCH(FileName, first);
        QFETCH(FileName, second);

        // The first file missing: nothing changes, one error naming it, the second
        // file is not even read.
        WriteAllResultFiles();
        // Only the first input is removed; every other file written above stays in place.
        RemoveFile(first);
        MarkAllPanes();
        ClickControl(control);
        // Exactly one error is expected. A second one would mean the command went on to the second
        // file or reported twice.
        QCOMPARE(Errors().size(), std::size_t{1});
        // The file name must appear in double quotes within the error text.
        QVERIFY2(Errors()[0].find("\"" + first + "\"") != std::string::npos, Errors()[0].c_str());
        QCOMPARE(Utf8(UpperPane(target)->Text()), QByteArray("old upper"));
        QCOMPARE(Utf8(LowerPane(target)->Text()), QByteArray("old lower"));
        // A result window has been shown before its loads, so it is up all the same.
        QCOMPARE(WindowOf(target)->isVisible(), target != Target::MainWindow);

        // Only the second missing: the upper pane shows the new first file, the
        // lower one keeps its text.
        Errors().clear();
        // Rewrites the first file with its normal content before the second is removed.
        WriteResultFile(first);
        RemoveFile(second);
        ClickControl(control);
        QCOMPARE(Errors().size(), std::size_t{1});
        QVERIFY2(Errors()[0].find("\"" + second + "\"") != std::string::npos, Errors()[0].c_str());
        // The upper pane is loaded even though the second load fails, so the loads are not
        // all-or-nothing.
        QCOMPARE(Utf8(UpperPane(target)->Text()), Utf8(ContentOf(first)));
        QCOMPARE(Utf8(LowerPane(target)->Text()), QByteArray("old lower"));
    }

    // Clicks all fourteen display commands after writing no result files in this test, and expects
    // one error from each.
    void WithNoFilesEveryDisplayCommandReportsOnceAndChangesNoPane() {
        MarkAllPanes();
        const QStringList controls = {
            QStringLiteral("Button2"), QStringLiteral("Button3"), QStringLiteral("Button4"),
            QStringLiteral("Button6"), QStringLiteral("N4"),      QStringLiteral("N31"),
            QStringLiteral("N13"),     QStringLiteral("N15"),     QStringLiteral("N41"),
            QStringLiteral("N7"),      QStringLiteral("N9"),      QStringLiteral("N14"),
            QStringLiteral("N38"),     QStringLiteral("N40")};
        for (const QString& control : controls) {
            // The count is taken before each click, so each command must add exactly one error,
            // not merely some errors overall.
            const std::size_t before = Errors().size();
            ClickControl(control);
            QVERIFY2(Errors().size() == before + 1, qPrintable(control));
        }
        for (Target target : {Target::MainWindow, Target::Form8, Target::Form9}) {
            QCOMPARE(Utf8(UpperPane(target)->Text()), QByteArray("old upper"));
            QCOMPARE(Utf8(LowerPane(target)->Text()), QByteArray("old lower"));
        }
        // N31 and N13 show their windows before loading, so both are up even though every load
        // failed.
        QVERIFY(Form8->isVisible());
        QVERIFY(Form9->isVisible());
    }

    // N4 fills both main panes; the button that follows replaces only the upper one, so the lower
    // keeps N4's graph file.
    void AButtonAfterATwoFileCommandKeepsTheLowerPane() {
        WriteAllResultFiles();
        ClickControl(QStringLiteral("N4"));
        ClickControl(QStringLiteral("Button2"));
        QCOMPARE(Utf8(Form1->Memo1->Text()), Utf8(ContentOf(files::ButtonImpulseGain)));
        QCOMPARE(Utf8(Form1->Memo2->Text()), Utf8(ContentOf(files::InterferenceGraph)));
        QVERIFY(Errors().empty());
    }

    void AnEmptyFileEmptiesThePaneAndTypedTextIsReplaced() {
        WriteAllResultFiles();
        // Opening with trunc and closing at once leaves a file of zero bytes.
        std::ofstream(std::string(files::SpectrumGraph), std::ios::trunc).close();
        Form1->Memo1->SetText("typed by the user");
        Form1->Memo2->SetText("typed by the user");
        ClickControl(QStringLiteral("N15"));
        QCOMPARE(Utf8(Form1->Memo1->Text()), Utf8(ContentOf(files::SpectrumTable)));
        // An empty file empties the pane rather than leaving the typed text.
        QVERIFY(Form1->Memo2->Text().empty());
        QVERIFY(Errors().empty());
        // Nothing typed is ever written anywhere.
        QCOMPARE(QFileInfo(QString::fromLatin1(files::SpectrumGraph)).size(), qint64(0));
    }

    // order is the window's index in Forms(), as in the settings table, for example 4 for Form4,
    // the editor.
    void ShowCommandsBringUpTheirWindow_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("order");  // position in the window set
        QTest::newRow("N19 editor") << QStringLiteral("N19") << 4;
        QTest::newRow("N27 Form2") << QStringLiteral("N27") << 1;
        QTest::newRow("N29 Form6") << QStringLiteral("N29") << 11;
        QTest::newRow("N30 Form7") << QStringLiteral("N30") << 6;
        QTest::newRow("N33 Form10") << QStringLiteral("N33") << 7;
        QTest::newRow("N34 Form11") << QStringLiteral("N34") << 8;
        QTest::newRow("N35 Form12") << QStringLiteral("N35") << 10;
        QTest::newRow("N36 Form3") << QStringLiteral("N36") << 5;
        QTest::newRow("N16 about") << QStringLiteral("N16") << 9;
    }
    // Each show command must make exactly its window visible; the main window was never shown
    // here, so every other window stays hidden.
    void ShowCommandsBringUpTheirWindow() {
        QFETCH(QString, control);
        QFETCH(int, order);
        TForm* expected = Application->Forms().at(static_cast<std::size_t>(order));
        ClickControl(control);
        for (TForm* form : Application->Forms()) QCOMPARE(form->isVisible(), form == expected);
        // Again while visible: the same window, no second one.
        ClickControl(control);
        QVERIFY(expected->isVisible());
        // The window set still has its twelve windows after the repeated show.
        QCOMPARE(Application->Forms().size(), std::size_t{12});
        // No show command ends the application.
        QVERIFY(!Application->Terminated());
    }

    // Closing a result window hides it but keeps its panes, and a later command can show it again.
    void AClosedResultWindowKeepsItsPanes() {
        WriteAllResultFiles();
        ClickControl(QStringLiteral("N31"));
        Form8->Memo2->SetText("typed");
        // close() returns true when the close is accepted. The window is hidden rather than
        // destroyed, since its panes are read afterwards.
        QVERIFY(Form8->close());  // the close button
        QVERIFY(!Form8->isVisible());
        // Closing a secondary window does not end the application.
        QVERIFY(!Application->Terminated());
        QCOMPARE(Utf8(Form8->Memo1->Text()), Utf8(ContentOf(files::ImpulseDensityTable)));
        QCOMPARE(Utf8(Form8->Memo2->Text()), QByteArray("typed"));
        // A failing command shows it again with the same text.
        RemoveFile(files::ImpulseDensityTable);
        ClickControl(QStringLiteral("N31"));
        // The failing command still shows the window, as it does before every load.
        QVERIFY(Form8->isVisible());
        QCOMPARE(Utf8(Form8->Memo2->Text()), QByteArray("typed"));
    }

    // The main window is closed from inside the running loop while Form2 is up. Run must still
    // return 0 and leave Form2 hidden.
    void ClosingTheMainWindowEndsTheApplication() {
        QTimer::singleShot(0, [] {
            ClickControl(QStringLiteral("N27"));
            Form1->close();  // the close button, with a secondary window up
        });
        QCOMPARE(Application->Run(), 0);
        QVERIFY(Application->Terminated());
        QVERIFY(!Form2->isVisible());
    }

    // N5 computes its results rather than only displaying files: it reads the two copied inputs
    // and writes its own table and chart outputs into the working directory.
    void NoiseCommandShowsItsTableAndTextChart() {
        // The demo workspace's noise inputs; the command writes its own outputs here.
        for (const char* name : {"input_app_2.txt", "output_app_11_dachx.txt"}) {
            // QFile::copy does not overwrite an existing file and returns false, so a leftover
            // copy fails the test here.
            QVERIFY(QFile::copy(QStringLiteral(QUELLIN_DEMO_DIR "/") + QString::fromLatin1(name),
                                QString::fromLatin1(name)));
        }
        MarkAllPanes();
        ClickControl(QStringLiteral("N5"));
        // When there are errors, the first one's text becomes the failure message.
        QVERIFY2(Errors().empty(), Errors().empty() ? "" : Errors().front().c_str());
        // Standalone panes with no parent load the expected outputs through the same LoadFromFile,
        // so the comparison does not depend on how the files are encoded.
        TMemo expectedTable(nullptr);
        TMemo expectedChart(nullptr);
        expectedTable.LoadFromFile("output_app_2_ddn.txt");
        expectedChart.LoadFromFile("output_app_2_gdn.txt");
        // Guards against a trivial pass in which the command wrote nothing and both sides are
        // empty.
        QVERIFY(!expectedTable.Text().empty());
        QCOMPARE(Utf8(Form1->Memo1->Text()), Utf8(expectedTable.Text()));
        QCOMPARE(Utf8(Form1->Memo2->Text()), Utf8(expectedChart.Text()));
    }

    // A run that fails leaves both panes as they were: nothing it wrote is shown.
    void FailedNoiseCommandKeepsThePanes() {
        // Only the parameter input is copied; the channel response file the command also needs is
        // left absent.
        QVERIFY(QFile::copy(QStringLiteral(QUELLIN_DEMO_DIR "/input_app_2.txt"),
                            QStringLiteral("input_app_2.txt")));
        MarkAllPanes();
        ClickControl(QStringLiteral("N5"));  // no channel response file
        // The missing input must give exactly one error, naming the file in double quotes.
        QCOMPARE(Errors().size(), std::size_t{1});
        QVERIFY2(Errors().front().find("\"output_app_11_dachx.txt\"") != std::string::npos,
                 Errors().front().c_str());
        // Both panes keep their markers, so none of the output the failed run wrote is displayed.
        QCOMPARE(Utf8(Form1->Memo1->Text()), QByteArray("old upper"));
        QCOMPARE(Utf8(Form1->Memo2->Text()), QByteArray("old lower"));
        QVERIFY(QFile::exists(QStringLiteral("output_app_2_ddn.txt")));  // created, and empty
    }
};

// QTEST_MAIN supplies main, creating the Qt application object and running every private slot as a
// test. The moc include that follows is needed because the Q_OBJECT class is declared in this
// source file.
QTEST_MAIN(ApplicationShellTest)
#include "ApplicationShellTest.moc"
