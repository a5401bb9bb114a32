#include "auxwin/Edit.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QStringList>
#include <QTextDocument>
#include <algorithm>

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("Редактирование данных"));
    SetOuterGeometry(192, 114, 553, 357);

    CreateMenus();
    CreateControls();
    CreateDialogs();
}

TForm4::~TForm4() = default;

void TForm4::CreateControls() {
    Memo1 = new TMemo(Client());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->SetBounds(0, 0, 457, 297);
    Memo1->SetScrollBars(true, true);
    Memo1->SetWordWrap(true);

    const auto makeButton = [this](const char* name, const QString& caption, int top) {
        auto* button = new TButton(Client(), caption);
        button->setObjectName(QString::fromLatin1(name));
        button->SetBounds(464, top, 75, 25);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    Button1 = makeButton("Button1", QStringLiteral("Открыть"), 0);
    Button1->OnClick = [this](TObject* sender) { Open1Click(sender); };
    Button2 = makeButton("Button2", QStringLiteral("Сохранить"), 40);
    Button2->OnClick = [this](TObject* sender) { Save1Click(sender); };
    Button3 = makeButton("Button3", QStringLiteral("Шрифт"), 80);
    Button3->OnClick = [this](TObject* sender) { Font1Click(sender); };

    QWidget::setTabOrder(Memo1, Button1);
    QWidget::setTabOrder(Button1, Button2);
    QWidget::setTabOrder(Button2, Button3);

    // The window's own context menu, in place of the pane's standard editing menu.
    // It belongs to the client area and the pane; the menu bar is no part of them.
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Font2 = PopupMenu1->AddItem(QStringLiteral("Font2"), QStringLiteral("Font"));
    Font2->OnClick = [this](TObject* sender) { Font1Click(sender); };
    Clear2 = PopupMenu1->AddItem(QStringLiteral("Clear2"), QStringLiteral("Clear"));
    Clear2->OnClick = [this](TObject* sender) { Clear1Click(sender); };
    PopupMenu1->AttachTo(Client());
    PopupMenu1->AttachTo(Memo1);
}

void TForm4::CreateMenus() {
    MainMenu1 = new TMainMenu(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    const auto bind = [this](TMenuItem* item, void (TForm4::*handler)(TObject*)) {
        item->OnClick = [this, handler](TObject* sender) { (this->*handler)(sender); };
        return item;
    };

    File1 = MainMenu1->AddItem(QStringLiteral("File1"), QStringLiteral("&Файл"));
    Open1 = bind(File1->AddItem(QStringLiteral("Open1"), QStringLiteral("Открыть")), &TForm4::Open1Click);
    Save1 = bind(File1->AddItem(QStringLiteral("Save1"), QStringLiteral("Сохранить")), &TForm4::Save1Click);
    // A lone mnemonic marker: an entry without visible text, a second "Правка".
    Edit1 = MainMenu1->AddItem(QStringLiteral("Edit1"), QStringLiteral("&"));
    Font1 = bind(Edit1->AddItem(QStringLiteral("Font1"), QStringLiteral("Шрифт")), &TForm4::Font1Click);
    Clear1 = bind(Edit1->AddItem(QStringLiteral("Clear1"), QStringLiteral("Очистить")), &TForm4::Clear1Click);
    N1 = MainMenu1->AddItem(QStringLiteral("N1"), QStringLiteral("&Правка"));
    N2 = bind(N1->AddItem(QStringLiteral("N2"), QStringLiteral("Шрифт")), &TForm4::N2Click);
    N3 = bind(N1->AddItem(QStringLiteral("N3"), QStringLiteral("Очистить")), &TForm4::N3Click);
}

void TForm4::CreateDialogs() {
    OpenDialog1 = std::make_unique<TOpenDialog>();
    // The empty name of the second entry ends the list: only "*.txt" is offered.
    OpenDialog1->SetFilter(QStringLiteral("Текстовые файлы|*.txt||*.bat;*sys"));
    SaveDialog1 = std::make_unique<TSaveDialog>();
    SaveDialog1->SetFilter(QStringLiteral("Текстовые файлы|*.txt|Системные файлы|*.bat;*.sys"));
    SaveDialog1->SetFilterIndex(1);
    FontDialog1 = std::make_unique<TFontDialog>();
    // The pane's initial font, which is the window's, under the name and style of
    // the face that stands in for it here: the dialog lists no "MS Sans Serif",
    // and a style it cannot match would open it on the face's first style.
    QFont initial = font();
    const QFontInfo face(initial);
    initial.setFamily(face.family());
    initial.setStyleName(face.styleName());
    FontDialog1->SetFont(initial);
    FontDialog1->SetColor(clBlack);
}

void TForm4::Open1Click(TObject*) {
    if (!OpenDialog1->Execute()) return;
    Memo1->LoadFromFile(OpenDialog1->GetFileName());
    Memo1->document()->setModified(false);
}

void TForm4::Save1Click(TObject*) { SavePane(); }

bool TForm4::SavePane() {
    if (!AcceptLossyText()) return false;
    if (!SaveDialog1->Execute()) return false;
    Memo1->SaveToFile(SaveDialog1->GetFileName());
    Memo1->document()->setModified(false);
    return true;
}

// The dialog keeps the chosen font, so it opens next time with the pane's font.
void TForm4::Font1Click(TObject*) {
    if (!FontDialog1->Execute()) return;
    Memo1->SetFont(FontDialog1->Font());
    Memo1->SetTextColor(FontDialog1->Color());
}

void TForm4::N2Click(TObject* sender) { Font1Click(sender); }

void TForm4::Clear1Click(TObject*) {
    Memo1->Clear();
    Memo1->document()->setModified(false);
}

void TForm4::N3Click(TObject* sender) { Clear1Click(sender); }

bool TForm4::HasUnsavedText() const { return Memo1->document()->isModified(); }

bool TForm4::CanEndApplication() {
    if (!HasUnsavedText()) return true;
    const SaveAnswer answer = AskSave();
    switch (answer) {
        case SaveAnswer::Save: {
            // A failed save is reported like any failed command; the text stays,
            // and so does the application.
            bool saved = false;
            TApplication::HandleEvent([this, &saved] { saved = SavePane(); });
            return saved;
        }
        case SaveAnswer::Discard:
            return true;
        case SaveAnswer::Cancel:
            break;
    }
    return false;
}

// A file of the suite is Windows-1251 text: a character the code page lacks can only
// be written as '?', and the user says whether that is acceptable before anything
// is written.
bool TForm4::AcceptLossyText() {
    constexpr std::size_t Named = 5;
    const std::u32string lost = Memo1->UnencodableCharacters(Named + 1);
    if (lost.empty()) return true;
    QStringList shown;
    for (std::size_t i = 0; i < std::min(lost.size(), Named); ++i) {
        const char32_t c = lost[i];
        shown << QStringLiteral("«") + QString::fromUcs4(&c, 1) + QStringLiteral("»");
    }
    TQuestion question;
    question.Icon = TQuestion::Kind::Warning;
    question.Title = Caption();
    question.Text = QStringLiteral(
                        "В тексте есть знаки, которых нет в кодировке Windows-1251: %1%2.\n"
                        "Сохранить файл, заменив их знаком «?»?")
                        .arg(shown.join(QStringLiteral(", ")),
                             lost.size() > Named ? QStringLiteral(" и другие") : QString());
    question.Buttons = {QStringLiteral("Сохранить с «?»"), QStringLiteral("Отмена")};
    question.DefaultButton = 1;
    question.EscapeButton = 1;
    return Dialogs().Ask(question) == 0;
}

// Closing the box by its frame button counts as cancel.
TForm4::SaveAnswer TForm4::AskSave() {
    TQuestion question;
    question.Icon = TQuestion::Kind::Warning;
    question.Title = Caption();
    question.Text = QStringLiteral(
        "В окне \"Редактирование данных\" есть несохраненный текст.\n"
        "Сохранить его перед выходом из программы?");
    question.Buttons = {QStringLiteral("Сохранить"), QStringLiteral("Не сохранять"),
                        QStringLiteral("Отмена")};
    question.DefaultButton = static_cast<int>(SaveAnswer::Save);
    question.EscapeButton = static_cast<int>(SaveAnswer::Cancel);
    switch (Dialogs().Ask(question)) {
        case static_cast<int>(SaveAnswer::Save):
            return SaveAnswer::Save;
        case static_cast<int>(SaveAnswer::Discard):
            return SaveAnswer::Discard;
        default:
            return SaveAnswer::Cancel;
    }
}
