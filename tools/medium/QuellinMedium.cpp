// quellin-medium [DIR]: calculator 11 of the suite, a section of cable. Reads
// "input_app_11.txt" in DIR (default: the current directory) and replaces the gain
// table the noise analysis reads and the two texts of Конфигурация → Среда.
// Exit status 0 on success; 1 when the input is bad or a file cannot be written
// (the message is on standard error and the three old files are untouched); 2 for
// a wrong command line.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "core/CommandLine.h"
#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/Reporter.h"
#include "medium/DoubleFormat.h"
#include "medium/MediumRun.h"
#include "textdata/SiblingFiles.h"

namespace {

constexpr int ExitFault = 1;
constexpr std::string_view Program = "quellin-medium";

constexpr std::string_view HelpText =
    "Использование: quellin-medium [КАТАЛОГ]\n"
    "\n"
    "Расчет участка кабеля (среда передачи, программа 11 комплекса). Читает файл\n"
    "input_app_11.txt в КАТАЛОГЕ (по умолчанию в текущем) и записывает в него:\n"
    "  output_app_11_dachx.txt  АЧХ участка для расчета шума (quellin-noise,\n"
    "                           Программа → Шум → Расчет);\n"
    "  output_app_11_gachx.txt  АЧХ участка: таблица частоты, затухания и коэффициента\n"
    "                           передачи (Конфигурация → Среда, верхнее поле);\n"
    "  output_app_11_gimp.txt   импульсная характеристика участка (нижнее поле).\n"
    "\n"
    "input_app_11.txt: шесть чисел через пробелы или с новой строки, по порядку:\n"
    "  ResponseCount       q, число значений АЧХ, целое от 1 до 199 (равно ResponseCount\n"
    "                      в input_app_2.txt);\n"
    "  ImpulseCount        n, число отсчетов импульсной характеристики, целое от 1 до 10000\n"
    "                      (восемь отсчетов на тактовый интервал);\n"
    "  SymbolRate          R, скорость передачи символов, Мбод, больше 0;\n"
    "  CableLength         L, длина участка кабеля, км, не меньше 0;\n"
    "  Attenuation         a0, километрическое затухание на опорной частоте, дБ/км,\n"
    "                      не меньше 0;\n"
    "  ReferenceFrequency  f0, опорная частота, МГц, больше 0.\n"
    "Затухание A(f) = a0·L·sqrt(f/f0) дБ, коэффициент передачи K(f) = 10^(-A(f)/20).\n"
    "\n"
    "Параметры:\n"
    "  -h, --help   эта справка\n"
    "  --version    версия программы\n"
    "\n"
    "Код завершения: 0 - файлы записаны; 1 - ошибка во входных данных или при записи\n"
    "(сообщение выводится в стандартный поток ошибок, прежние файлы не меняются);\n"
    "2 - неверная командная строка.\n";

// The folder is checked as changing into it would be; the medium then works in it
// by its paths.
void CheckFolder(const std::string& folder) {
    if (const int error = FolderError(folder)) {
        throw Exception("Не удается перейти в каталог \"" + folder + "\": " + FolderErrorReason(error));
    }
}

void PrintSummary(const MediumSummary& summary) {
    const MediumResult& r = summary.Result;
    std::printf("Затухание на полутактовой частоте %s МГц: %s дБ, K = %s\n",
                FormatDouble(r.NyquistFrequencyMHz).c_str(), FormatDouble(r.NyquistAttenuationDb).c_str(),
                FormatDouble(r.NyquistGain).c_str());
    std::printf("Записаны %.*s, %.*s, %.*s\n", static_cast<int>(files::ChannelResponseData.size()),
                files::ChannelResponseData.data(), static_cast<int>(files::MediumResponse.size()),
                files::MediumResponse.data(), static_cast<int>(files::MediumImpulse.size()),
                files::MediumImpulse.data());
}

// Everything but the last word on a failure, which main keeps.
int Run(int argc, char** argv) {
    const cli::FolderCommandLine line = cli::ReadFolderCommandLine(argc, argv, Program, HelpText);
    if (line.ExitStatus) return *line.ExitStatus;
    const std::optional<std::string>& folder = line.Folder;
    if (folder) CheckFolder(*folder);
    PrintSummary(RunMedium(folder ? std::filesystem::path(*folder) : std::filesystem::path(".")));
    std::fflush(stdout);
    return 0;
}

// Out of memory the message itself may not find the memory to go through the
// reporter; then it goes out as it stands.
void ReportOutOfMemory() noexcept {
    try {
        Reporter().ShowError("Недостаточно памяти");
    } catch (...) {
        std::fputs("Ошибка: Недостаточно памяти\n", stderr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    } catch (const std::exception& error) {
        Reporter().ShowError(error.what());
    }
    return ExitFault;
}
