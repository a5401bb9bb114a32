#pragma once

#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

// The main window: four result buttons, the main menu of every command, and the
// upper and lower result panes.
class TForm1 : public TForm {
public:
    explicit TForm1(QWidget* owner = nullptr);

    TButton* Button2;
    TButton* Button3;
    TButton* Button4;
    TButton* Button6;
    TMemo* Memo2;
    TMemo* Memo1;

    TMainMenu* MainMenu1;
    TMenuItem* N1;
    TMenuItem* N11;
    TMenuItem* N4;
    TMenuItem* N21;
    TMenuItem* N5;
    TMenuItem* W4;
    TMenuItem* N31;
    TMenuItem* W1;
    TMenuItem* N13;
    TMenuItem* W2;
    TMenuItem* N15;
    TMenuItem* W5;
    TMenuItem* N41;
    TMenuItem* N2;
    TMenuItem* N6;
    TMenuItem* N7;
    TMenuItem* N8;
    TMenuItem* N9;
    TMenuItem* N12;
    TMenuItem* N14;
    TMenuItem* N37;
    TMenuItem* N38;
    TMenuItem* N39;
    TMenuItem* N40;
    TMenuItem* N3;
    TMenuItem* N18;
    TMenuItem* N19;
    TMenuItem* N10;
    TMenuItem* N26;
    TMenuItem* N27;
    TMenuItem* N28;
    TMenuItem* N29;
    TMenuItem* P1;
    TMenuItem* N30;
    TMenuItem* N32;
    TMenuItem* N33;
    TMenuItem* W3;
    TMenuItem* N34;
    TMenuItem* R3;
    TMenuItem* N35;
    TMenuItem* S1;
    TMenuItem* N36;
    TMenuItem* N16;
    TMenuItem* N17;

    void Button2Click(TObject* sender);
    void Button3Click(TObject* sender);
    void Button4Click(TObject* sender);
    void Button6Click(TObject* sender);
    void N4Click(TObject* sender);
    void N5Click(TObject* sender);
    void N31Click(TObject* sender);
    void N13Click(TObject* sender);
    void N15Click(TObject* sender);
    void N41Click(TObject* sender);
    void N7Click(TObject* sender);
    void N9Click(TObject* sender);
    void N14Click(TObject* sender);
    void N38Click(TObject* sender);
    void N40Click(TObject* sender);
    void N19Click(TObject* sender);
    void N27Click(TObject* sender);
    void N29Click(TObject* sender);
    void N30Click(TObject* sender);
    void N33Click(TObject* sender);
    void N34Click(TObject* sender);
    void N35Click(TObject* sender);
    void N36Click(TObject* sender);
    void N16Click(TObject* sender);
    void N17Click(TObject* sender);

private:
    void CreateButtons();
    void CreateMenu();
};

extern TForm1* Form1;

// Start-up step 2: the twelve windows, each owned by the application object, in
// their fixed order; the first becomes the main window.
void CreateWindowSet();

// The program after its application objects exist: initialise, create the window
// set, run the loop. An error escaping any of it is shown once (an Exception with
// its message, anything else with an empty one) and ends the program. Returns 0.
int RunQuellin();
