/*
 * Builds the main window and wires its commands. The four buttons and most menu commands load
 * fixed result files into the upper and lower panes, the graph and data commands show windows
 * created elsewhere, and two commands show the two-pane result windows before filling them.
 * CreateWindowSet creates the windows through the application object in a set order and hooks the
 * main window's close query to the data editor. RunQuellin wraps initialisation, window creation
 * and the event loop in one handler that shows any escaping error. Every handler dereferences
 * global window pointers, so it works only after CreateWindowSet has filled them.
 */
#include "app/Quellin_1.h"

#include <QFont>
#include <new>

#include "app/Grafik_app_8.h"
#include "app/Grafik_app_9.h"
#include "app/ResultPane.h"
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
#include "noise/NoiseAnalysis.h"
#include "textdata/SiblingFiles.h"

// CreateWindowSet relies on Application->CreateForm filling this pointer, because it dereferences
// Form1 right after creating it.
TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("Моделирование Quellin "));
    SetOuterGeometry(323, 145, 759, 689);
    QFont windowFont(QStringLiteral("Times New Roman"));
    windowFont.setPixelSize(11);
    SetWindowFont(windowFont);

    // The upper pane starts at 24 and the buttons are 25 high, so they overlap by one row; created
    // later, the pane is stacked above the buttons.
    CreateMenu();
    CreateButtons();
    // Both panes run far past the window's right edge and the lower one past its
    // bottom; the window clips them.
    Memo2 = CreateResultPane(Client(), "Memo2", 444, LowerPaneColor);
    Memo1 = CreateResultPane(Client(), "Memo1", 24, UpperPaneColor);
    // Tab order runs through the buttons left to right, then the lower pane before the upper one,
    // which matches the order the panes are created in.
    QWidget::setTabOrder(Button2, Button3);
    QWidget::setTabOrder(Button3, Button4);
    QWidget::setTabOrder(Button4, Button6);
    QWidget::setTabOrder(Button6, Memo2);
    QWidget::setTabOrder(Memo2, Memo1);
}

void TForm1::CreateButtons() {
    // 56 pixels apart and 57 wide: each button overlaps its right neighbour by one pixel.
    const auto makeButton = [this](const char* name, const QString& caption, int left,
                                   void (TForm1::*handler)(TObject*)) {
        auto* button = new TButton(Client(), caption);
        button->setObjectName(QString::fromLatin1(name));
        button->SetBounds(left, 0, 57, 25);
        // The lambda captures the window and the member pointer, so one helper serves every
        // button.
        button->OnClick = [this, handler](TObject* sender) { (this->*handler)(sender); };
        return button;
    };
    Button2 = makeButton("Button2", QStringLiteral("Gд имп"), 0, &TForm1::Button2Click);
    Button3 = makeButton("Button3", QStringLiteral("Gш ку имп"), 56, &TForm1::Button3Click);
    Button4 = makeButton("Button4", QStringLiteral("Gд мсп"), 112, &TForm1::Button4Click);
    Button6 = makeButton("Button6", QStringLiteral("Gш ку мсп"), 168, &TForm1::Button6Click);
}

void TForm1::CreateMenu() {
    MainMenu1 = new TMainMenu(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Returns the item so creation and binding fit in one expression; only leaf entries get a
    // handler, while their parents just open submenus.
    const auto bind = [this](TMenuItem* item, void (TForm1::*handler)(TObject*)) {
        item->OnClick = [this, handler](TObject* sender) { (this->*handler)(sender); };
        return item;
    };
    // The shared leaf captions: each submenu under the first top-level entry has one calculate
    // entry, under configuration one build entry, and under graphs one show entry.
    const QString calculate = QStringLiteral("Расчет");
    const QString build = QStringLiteral("Формировать");
    const QString show = QStringLiteral("Показать");

    N1 = MainMenu1->AddItem("N1", QStringLiteral("Программа"));
    N11 = N1->AddItem("N11", QStringLiteral("Помеха"));
    N4 = bind(N11->AddItem("N4", calculate), &TForm1::N4Click);
    N21 = N1->AddItem("N21", QStringLiteral("Шум"));
    N5 = bind(N21->AddItem("N5", calculate), &TForm1::N5Click);
    W4 = N1->AddItem("W4", QStringLiteral("W п.в. имп. помех"));
    N31 = bind(W4->AddItem("N31", calculate), &TForm1::N31Click);
    W1 = N1->AddItem("W1", QStringLiteral("КУ опт."));
    N13 = bind(W1->AddItem("N13", calculate), &TForm1::N13Click);
    W2 = N1->AddItem("W2", QStringLiteral("S э.с.   кода"));
    N15 = bind(W2->AddItem("N15", calculate), &TForm1::N15Click);
    W5 = N1->AddItem("W5", QStringLiteral("W п.в. мсп. помех "));
    N41 = bind(W5->AddItem("N41", calculate), &TForm1::N41Click);

    // The leading spaces are part of the caption text and widen the entry in the menu bar.
    N2 = MainMenu1->AddItem("N2", QStringLiteral("           Конфигурация"));
    N6 = N2->AddItem("N6", QStringLiteral("Помеха"));
    N7 = bind(N6->AddItem("N7", build), &TForm1::N7Click);
    N8 = N2->AddItem("N8", QStringLiteral("Среда"));
    N9 = bind(N8->AddItem("N9", build), &TForm1::N9Click);
    N12 = N2->AddItem("N12", QStringLiteral("Канал"));
    N14 = bind(N12->AddItem("N14", build), &TForm1::N14Click);
    N37 = N2->AddItem("N37", QStringLiteral("КУ"));
    N38 = bind(N37->AddItem("N38", build), &TForm1::N38Click);
    N39 = N2->AddItem("N39", QStringLiteral("Форма сигнала"));
    N40 = bind(N39->AddItem("N40", build), &TForm1::N40Click);

    N3 = MainMenu1->AddItem("N3", QStringLiteral("           Данные"));
    N18 = N3->AddItem("N18", QStringLiteral("Редактировать"));
    N19 = bind(N18->AddItem("N19", QStringLiteral("Загрузить")), &TForm1::N19Click);

    N10 = MainMenu1->AddItem("N10", QStringLiteral("           График"));
    N26 = N10->AddItem("N26", QStringLiteral("Помеха"));
    N27 = bind(N26->AddItem("N27", show), &TForm1::N27Click);
    N28 = N10->AddItem("N28", QStringLiteral("Шум"));
    N29 = bind(N28->AddItem("N29", show), &TForm1::N29Click);
    P1 = N10->AddItem("P1", QStringLiteral("W п.в. имп. помех"));
    N30 = bind(P1->AddItem("N30", show), &TForm1::N30Click);
    N32 = N10->AddItem("N32", QStringLiteral("РГД"));
    N33 = bind(N32->AddItem("N33", show), &TForm1::N33Click);
    W3 = N10->AddItem("W3", QStringLiteral("W п.в. мсп"));
    N34 = bind(W3->AddItem("N34", show), &TForm1::N34Click);
    R3 = N10->AddItem("R3", QStringLiteral("R к.ф.  кода"));
    N35 = bind(R3->AddItem("N35", show), &TForm1::N35Click);
    S1 = N10->AddItem("S1", QStringLiteral("S  э.с.   кода"));
    N36 = bind(S1->AddItem("N36", show), &TForm1::N36Click);

    // These two top-level entries have no submenu and carry their handlers directly.
    N16 = bind(MainMenu1->AddItem("N16", QStringLiteral("           О программе")), &TForm1::N16Click);
    N17 = bind(MainMenu1->AddItem("N17", QStringLiteral("           Выход")), &TForm1::N17Click);
}

// The four buttons touch only the upper pane.
void TForm1::Button2Click(TObject*) { Memo1->LoadFromFile(files::ButtonImpulseGain); }
void TForm1::Button3Click(TObject*) { Memo1->LoadFromFile(files::ButtonImpulseNoiseGain); }
void TForm1::Button4Click(TObject*) { Memo1->LoadFromFile(files::ButtonIsiGain); }
void TForm1::Button6Click(TObject*) { Memo1->LoadFromFile(files::ButtonIsiNoiseGain); }

// Two-file commands: a failed first load ends the command before the lower pane.
void TForm1::N4Click(TObject*) {
    Memo1->LoadFromFile(files::InterferenceTable);
    Memo2->LoadFromFile(files::InterferenceGraph);
}

// The panes are loaded only after the command has written and closed its files.
void TForm1::N5Click(TObject*) {
    // An exception from the analysis ends the command before either pane changes.
    RunNoiseAnalysis();
    Memo1->LoadFromFile(files::NoiseDeviationTable);
    Memo2->LoadFromFile(files::NoiseTextChart);
}

// The result window comes up first, so it is visible even when a load fails.
void TForm1::N31Click(TObject*) {
    Form8->Show();
    Form8->Memo1->LoadFromFile(files::ImpulseDensityTable);
    Form8->Memo2->LoadFromFile(files::ImpulseDensityGraph);
}

void TForm1::N13Click(TObject*) {
    // The same order as the density command: show Form9 first, then fill its upper and lower
    // panes.
    Form9->Show();
    Form9->Memo1->LoadFromFile(files::EqualizerTable);
    Form9->Memo2->LoadFromFile(files::EqualizerGraph);
}

void TForm1::N15Click(TObject*) {
    Memo1->LoadFromFile(files::SpectrumTable);
    Memo2->LoadFromFile(files::SpectrumGraph);
}

// These density results go into the main window's own panes, unlike the impulse density, which has
// Form8.
void TForm1::N41Click(TObject*) {
    Memo1->LoadFromFile(files::IsiDensityTable);
    Memo2->LoadFromFile(files::IsiDensityGraph);
}

// Each configuration command except the signal shape puts the response file in the upper pane and
// the impulse file in the lower one.
void TForm1::N7Click(TObject*) {
    Memo1->LoadFromFile(files::InterferenceResponse);
    Memo2->LoadFromFile(files::InterferenceImpulse);
}

void TForm1::N9Click(TObject*) {
    Memo1->LoadFromFile(files::MediumResponse);
    Memo2->LoadFromFile(files::MediumImpulse);
}

void TForm1::N14Click(TObject*) {
    Memo1->LoadFromFile(files::ChannelResponseGraph);
    Memo2->LoadFromFile(files::ChannelImpulse);
}

void TForm1::N38Click(TObject*) {
    Memo1->LoadFromFile(files::AmplifierResponse);
    Memo2->LoadFromFile(files::AmplifierImpulse);
}

// The signal shape shows its impulse response on top, the reverse of the other four.
void TForm1::N40Click(TObject*) {
    Memo1->LoadFromFile(files::SignalImpulse);
    Memo2->LoadFromFile(files::SignalResponse);
}

// These commands only show windows that CreateWindowSet has already made; no handler here creates
// a window.
void TForm1::N19Click(TObject*) { Form4->Show(); }
void TForm1::N27Click(TObject*) { Form2->Show(); }
void TForm1::N29Click(TObject*) { Form6->Show(); }
void TForm1::N30Click(TObject*) { Form7->Show(); }
void TForm1::N33Click(TObject*) { Form10->Show(); }
void TForm1::N34Click(TObject*) { Form11->Show(); }
void TForm1::N35Click(TObject*) { Form12->Show(); }
void TForm1::N36Click(TObject*) { Form3->Show(); }
void TForm1::N16Click(TObject*) { Form5->Show(); }
// Closing the main window is how the program ends, and CreateWindowSet hooks that window's close
// query to the data editor.
void TForm1::N17Click(TObject*) { Close(); }

void CreateWindowSet() {
    // Form1 is created first, which makes it the main window.
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form8);
    Application->CreateForm(Form9);
    // Form4 must exist before the close query below captures a call on it.
    Application->CreateForm(Form4);
    // Ending the application must not lose the data editor's unsaved text.
    Form1->OnCloseQuery = [] { return Form4->CanEndApplication(); };
    Application->CreateForm(Form3);
    Application->CreateForm(Form7);
    Application->CreateForm(Form10);
    Application->CreateForm(Form11);
    Application->CreateForm(Form5);
    Application->CreateForm(Form12);
    Application->CreateForm(Form6);
}

int RunQuellin() {
    // Initialize comes before any window is created, and every window exists before Run starts the
    // event loop.
    try {
        Application->Initialize();
        CreateWindowSet();
        Application->Run();
    } catch (const Exception& error) {
        Application->ShowException(error);
    } catch (const std::bad_alloc& error) {
        Application->ShowException(error);
    } catch (...) {
        // An unknown error carries no message, so an empty Exception stands in for it.
        Application->ShowException(Exception(""));
    }
    // The status is 0 whether or not an error was shown.
    return 0;
}
