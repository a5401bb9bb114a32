// quellin-noise [DIR]: runs the noise command in DIR (default: the current
// directory) and prints the deviation table and the text chart as UTF-8.
// Exit status 0 on success, 1 when the command failed (the message is on
// standard error and the four files are left as the window command leaves them),
// 2 for a wrong command line.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "QuellinVersion.h"
#include "noise/NoiseAnalysis.h"
#include "platform/Errors.h"
#include "platform/Reporter.h"
#include "textdata/Cp1251.h"

namespace {

// The tool's stand-in for the two panes: each "pane load" prints the file.
class StdoutView : public NoiseResultView {
public:
    void ShowDeviationTable(const std::string& fileName) override { Print(fileName); }
    void ShowTextChart(const std::string& fileName) override { Print(fileName); }

private:
    static void Print(const std::string& fileName) {
        std::ifstream in(fileName, std::ios::binary);
        if (!in) throw EFOpenError(fileName, "");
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
};

// The usual reasons in Russian, like every other message of the program; the
// system's own text for anything rarer.
std::string DirectoryErrorText(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory) return "такого каталога нет";
    if (error == std::errc::not_a_directory) return "это не каталог";
    if (error == std::errc::permission_denied) return "нет доступа";
    return error.message();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("quellin-noise %.*s\n", static_cast<int>(QuellinVersion.size()), QuellinVersion.data());
        return 0;
    }
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::fprintf(stderr, "Использование: quellin-noise [КАТАЛОГ]\n");
        return 2;
    }
    try {
        if (argc == 2) {
            std::error_code error;
            std::filesystem::current_path(argv[1], error);
            if (error) {
                throw Exception("Не удается перейти в каталог \"" + std::string(argv[1]) +
                                "\": " + DirectoryErrorText(error));
            }
        }
        StdoutView view;
        RunNoiseAnalysis(view);
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        Reporter().ShowError(error.what());
        return 1;
    }
}
