#pragma once

#include <memory>

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

// The data editor: a text pane for opening, editing and saving data files.
class TForm4 : public TForm {
public:
    explicit TForm4(QWidget* owner = nullptr);
    ~TForm4() override;

    TMemo* Memo1;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;

    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* Open1;
    TMenuItem* Save1;
    TMenuItem* Edit1;
    TMenuItem* Font1;
    TMenuItem* Clear1;
    TMenuItem* N1;
    TMenuItem* N2;
    TMenuItem* N3;

    TPopupMenu* PopupMenu1;
    TMenuItem* Font2;
    TMenuItem* Clear2;

    std::unique_ptr<TOpenDialog> OpenDialog1;
    std::unique_ptr<TSaveDialog> SaveDialog1;
    std::unique_ptr<TFontDialog> FontDialog1;

    void Open1Click(TObject* sender);
    void Save1Click(TObject* sender);
    void Font1Click(TObject* sender);
    void N2Click(TObject* sender);
    void Clear1Click(TObject* sender);
    void N3Click(TObject* sender);

    // True when the pane holds text typed since it was last opened, saved or
    // cleared: text that ending the application would lose.
    bool HasUnsavedText() const;

    // Asked before the application ends. With unsaved text, asks whether to save
    // it: "save" runs the Save command and lets the application end only if the
    // text was saved (a cancelled dialog or a failed save, which is reported, keep
    // it running); "discard" lets it end; "cancel" keeps it running. Without
    // unsaved text it asks nothing. Never throws.
    bool CanEndApplication();

    // The answers of the save question, in the order of its buttons.
    enum class SaveAnswer { Save, Discard, Cancel };

private:
    void CreateControls();
    void CreateMenus();
    void CreateDialogs();
    // The Save command; true if the text was written, false if the user cancelled.
    bool SavePane();
    SaveAnswer AskSave();
    // True when the text saves without loss, or the user accepts '?' for the
    // characters Windows-1251 lacks; false when the user cancels.
    bool AcceptLossyText();
};

extern TForm4* Form4;
