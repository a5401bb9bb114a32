/*
 * Entry point of the graphical program. Information options are answered from the raw arguments
 * first. Then the Qt application, the window icon and the application object are created, and
 * everything else runs inside RunQuellin.
 */
#include <QApplication>
#include <string_view>

#include "app/QuellinIcon.h"
#include "app/Quellin_1.h"
#include "core/CommandLine.h"
#include "platform/Forms.h"

namespace {

// The help text passed to the option check, together with the program name.
constexpr std::string_view HelpText =
    "Использование: quellin [--help | --version]\n"
    "\n"
    "Моделирование цифровой линейной системы передачи: шум на входе решающего\n"
    "устройства, результаты программ комплекса, графики и редактор файлов данных.\n"
    "Окна и сообщения - на русском языке; нужен графический дисплей (X11 или\n"
    "Wayland). Без дисплея расчет шума выполняет quellin-noise, графики рисует\n"
    "quellin-chart.\n"
    "\n"
    "Программа читает и пишет файлы с постоянными именами в текущем каталоге\n"
    "(Windows-1251, строки с CR LF): запускайте ее в каталоге с этими файлами,\n"
    "например в копии демонстрационного каталога (в пакете - /usr/share/quellin/demo,\n"
    "из меню приложений - ~/Quellin). При запуске нужен файл Text_ins.txt, текст окна\n"
    "\"О программе\".\n"
    "\n"
    "Параметры:\n"
    "  -h, --help   эта справка\n"
    "  --version    версия программы\n"
    "Другие аргументы не учитываются; параметры Qt (например, -platform) действуют.\n";

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so it works without a display and anywhere.
    for (int i = 1; i < argc; ++i) {
        // The first argument that the check answers decides the exit status, and the program stops
        // there.
        if (const auto status = cli::AnswerInformationOption(argv[i], "quellin", HelpText)) return *status;
    }
    // QApplication must exist before any icon or widget is built, and it removes the Qt options it
    // recognises from argc and argv.
    QApplication qtApplication(argc, argv);
    QApplication::setWindowIcon(QuellinIcon());
    // This object lives until main returns, which covers the whole RunQuellin call.
    TApplication application;
    return RunQuellin();
}
