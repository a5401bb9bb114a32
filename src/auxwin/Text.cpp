#include "auxwin/Text.h"

#include <QFont>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/Errors.h"
#include "textdata/SiblingFiles.h"

TForm5* Form5 = nullptr;

namespace {
std::string WorkingDirectory() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string("?") : path.string();
}
}  // namespace

TForm5::TForm5(QWidget* owner) : TForm(owner) {
    SetCaption(QStringLiteral("О программе \"Моделирование Quellin\""));
    SetOuterGeometry(192, 114, 870, 640);

    // The pane reaches below the window's bottom edge; the window clips it.
    QFont paneFont(QStringLiteral("Times New Roman"));
    paneFont.setPixelSize(12);
    Memo1 = new TMemo(Client(), paneFont);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->SetBounds(0, 0, 857, 700);
    Memo1->SetScrollBars(false, false);
    Memo1->SetWordWrap(true);

    // Read once, here: showing the window never reads the file again. Without it
    // the program does not start, and the one message it shows must say where the
    // file was looked for. The text is laid out only when the window first opens.
    try {
        Memo1->LoadFromFileAtFirstShow(files::AboutText);
    } catch (const EFOpenError& error) {
        throw error.InDirectory(WorkingDirectory());
    }
}
