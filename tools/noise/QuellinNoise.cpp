// quellin-noise [DIR]: runs the noise command in DIR (default: the current
// directory) and prints the deviation table and the text chart as UTF-8.
// Exit status 0 on success, 1 when the command failed (the message is on
// standard error and the four files are left as the window command leaves them),
// 2 for a wrong command line.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/CommandLine.h"
#include "core/Errors.h"
#include "core/Reporter.h"
#include "noise/NoiseAnalysis.h"
#include "textdata/Cp1251.h"
#include "textdata/SiblingFiles.h"

namespace {

constexpr std::string_view Program = "quellin-noise";

constexpr std::string_view HelpText =
    "Использование: quellin-noise [КАТАЛОГ]\n"
    "\n"
    "Расчет теплового шума на входе решающего устройства без окон, как команда\n"
    "Программа → Шум → Расчет. Читает input_app_2.txt и output_app_11_dachx.txt\n"
    "в КАТАЛОГЕ (по умолчанию в текущем), записывает туда, как команда окна,\n"
    "output_app_2.txt (отчет), output_app_2_ddn.txt (таблица), output_app_2_gdn.txt\n"
    "(текстовый график) и output_app_2_cdn.txt (данные графика \"Шум\") и выводит\n"
    "таблицу СКО шума и текстовый график в кодировке UTF-8.\n"
    "\n"
    "Параметры:\n"
    "  -h, --help   эта справка\n"
    "  --version    версия программы\n"
    "\n"
    "Код завершения: 0 - расчет выполнен; 1 - ошибка во входных данных, при расчете\n"
    "или при записи (сообщение выводится в стандартный поток ошибок); 2 - неверная\n"
    "командная строка.\n";

// The tool's stand-in for the two pane loads: each prints its file as UTF-8.
void PrintFile(const std::filesystem::path& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EFOpenError(fileName.filename().string(), "");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string text = Cp1251ToUtf8(bytes);
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lines += text[i];
    }
    // The table ends without a line end unless its last row is full; the
    // chart must still start on a line of its own.
    if (!lines.empty() && lines.back() != '\n') lines += '\n';
    std::fwrite(lines.data(), 1, lines.size(), stdout);
}

// The usual reasons in Russian, like every other message of the program; the
// system's own text for anything rarer.
std::string DirectoryErrorText(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory) return "такого каталога нет";
    if (error == std::errc::not_a_directory) return "это не каталог";
    if (error == std::errc::permission_denied) return "нет доступа";
    return error.message();
}

// What changing into the folder would say, without changing into it: the command
// works in the folder by its paths.
std::error_code FolderError(const std::filesystem::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return {errno, std::generic_category()};
    if (!S_ISDIR(info.st_mode)) return std::make_error_code(std::errc::not_a_directory);
    if (::access(folder.c_str(), X_OK) != 0) return {errno, std::generic_category()};
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> folderArgument;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (const std::optional<int> status = cli::AnswerInformationOption(arg, Program, HelpText))
            return *status;
        if (cli::IsOption(arg))
            return cli::UsageError(Program, "неизвестный параметр \"" + std::string(arg) + "\"");
        if (folderArgument)
            return cli::UsageError(Program,
                                   "лишний аргумент \"" + std::string(arg) + "\": каталог только один");
        folderArgument = std::string(arg);
    }
    try {
        std::filesystem::path folder;
        if (folderArgument) {
            folder = *folderArgument;
            if (const std::error_code error = FolderError(folder)) {
                throw Exception("Не удается перейти в каталог \"" + *folderArgument +
                                "\": " + DirectoryErrorText(error));
            }
        }
        RunNoiseAnalysis(folder);
        PrintFile(folder / files::NoiseDeviationTable);
        PrintFile(folder / files::NoiseTextChart);
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        Reporter().ShowError(error.what());
        return 1;
    }
}
