// quellin-suite [--template] [DIR]: the whole suite in one run, in the order each
// calculator needs the files of the ones before it: the medium, the noise, then
// every other calculator. One line per calculator on standard output; the first
// that fails stops the run with its message, and the files of the later ones stay
// as they were.

#include <string>

#include "calc/FolderTool.h"
#include "calc/InputFile.h"
#include "calculators/Chain.h"
#include "core/Errors.h"
#include "core/FileReplacement.h"
#include "textdata/Workspace.h"

namespace {

constexpr std::string_view Program = "quellin-suite";

std::string HelpText() {
    std::string help =
        "Использование: quellin-suite [--template] [КАТАЛОГ]\n"
        "\n"
        "Все расчеты комплекса в КАТАЛОГЕ (по умолчанию в текущем) по порядку, в котором\n"
        "каждый читает файлы предыдущих:\n";
    for (const CalculatorDescription* step : ChainSteps()) {
        help += "  " + std::string(step->Program) +
                std::string(20 - std::min<std::size_t>(19, step->Program.size()), ' ') +
                std::to_string(step->Number) + " - " + std::string(step->Title) + "\n";
    }
    help +=
        "Для каждого выводит строку с записанными файлами. На первой программе, которая\n"
        "закончилась ошибкой, расчет останавливается: ее сообщение выводится в стандартный\n"
        "поток ошибок, файлы следующих программ не меняются.\n"
        "\n"
        "Параметры:\n"
        "  -h, --help   эта справка\n"
        "  --version    версия программы\n"
        "  --template   записать в КАТАЛОГ шаблоны входных файлов программ, которых там нет\n"
        "               (кроме input_app_2.txt расчета шума: его формат задан), и закончить\n"
        "\n"
        "Код завершения: 0 - все файлы записаны; 1 - ошибка в одной из программ (сообщение\n"
        "выводится в стандартный поток ошибок); 2 - неверная командная строка.\n";
    return help;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string help = HelpText();
    FolderTool tool{Program, help, {}};
    for (const CalculatorDescription* step : ChainSteps())
        if (step->Input) tool.Templates.push_back(TemplateFile{step->Input, TemplateTitle(*step)});
    return RunFolderTool(argc, argv, tool, [](const std::filesystem::path& folder) {
        FolderWorkspace workspace(folder);
        RunChain(
            workspace,
            [](const CalculatorDescription& step, const std::string& summary) {
                // The last line of a summary names the files written.
                std::string files = summary;
                while (!files.empty() && files.back() == '\n') files.pop_back();
                files = files.substr(files.rfind('\n') == std::string::npos ? 0 : files.rfind('\n') + 1);
                PrintOut(std::to_string(step.Number) + " " + std::string(step.Program) + ": " + files + "\n");
            },
            [](const CalculatorDescription& step) {
                PrintOut(std::to_string(step.Number) + " " + std::string(step.Program) +
                         ": ошибка, расчет остановлен\n");
            });
    });
}
