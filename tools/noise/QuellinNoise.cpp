// quellin-noise [DIR]: runs the noise command in DIR (default: the current
// directory) and prints the deviation table and the text chart as UTF-8.
// Exit status 0 on success, 1 when the command failed (the message is on
// standard error and the four files are left as the window command leaves them),
// 2 for a wrong command line.

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "calc/FolderTool.h"
#include "core/Errors.h"
#include "core/FileAccess.h"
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

// The tool's stand-in for the two pane loads: each prints its file as UTF-8, a
// piece at a time (one write each), CR LF as LF.
void PrintFile(const std::filesystem::path& fileName) {
    const OpenedFile file = OpenForReading(fileName);
    if (file.Error != 0) throw EFOpenError(fileName.filename().string(), FileErrorReason(file.Error));
    std::string piece(1 << 16, '\0');
    std::size_t held = 0;  // a CR kept from the end of the last piece
    char last = '\n';
    for (;;) {
        const ssize_t count = ReadSome(file.Descriptor.Get(), piece.data() + held, piece.size() - held);
        if (count < 0) throw EFOpenError(fileName.filename().string(), FileErrorReason(errno));
        const std::size_t end = held + static_cast<std::size_t>(count);
        if (count == 0) break;
        // CR LF to LF in place; a CR at the end may be the first half of a CR LF.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < end; ++i) {
            if (piece[i] == '\r' && i + 1 < end && piece[i + 1] == '\n') continue;
            piece[kept++] = piece[i];
        }
        held = kept > 0 && piece[kept - 1] == '\r' ? 1 : 0;
        kept -= held;
        if (kept > 0) {
            last = piece[kept - 1];
            PrintOut(Cp1251ToUtf8(std::string_view(piece.data(), kept)));
        }
        if (held) piece[0] = '\r';
    }
    if (held) {
        PrintOut("\r");
        last = '\r';
    }
    // The table ends without a line end unless its last row is full; the
    // chart must still start on a line of its own.
    if (last != '\n') PrintOut("\n");
}

}  // namespace

int main(int argc, char** argv) {
    return RunFolderTool(argc, argv, FolderTool{Program, HelpText, {}},
                         [](const std::filesystem::path& folder) {
                             RunNoiseAnalysis(folder);
                             PrintFile(folder / files::NoiseDeviationTable);
                             PrintFile(folder / files::NoiseTextChart);
                         });
}
