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
#include <string>
#include <system_error>

#include "QuellinVersion.h"
#include "core/Errors.h"
#include "core/Reporter.h"
#include "noise/NoiseAnalysis.h"
#include "textdata/Cp1251.h"
#include "textdata/SiblingFiles.h"

namespace {

// The tool's stand-in for the two pane loads: each prints its file as UTF-8.
void PrintFile(const std::filesystem::path& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) throw EFOpenError(fileName.filename().string(), "");
    std::string bytes;
    char chunk[64 * 1024];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, count);
    std::fclose(file);
    std::string lines = Cp1251ToUtf8(bytes);
    // CR LF to LF in place.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n') continue;
        lines[kept++] = lines[i];
    }
    lines.resize(kept);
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
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("quellin-noise %.*s\n", static_cast<int>(QuellinVersion.size()), QuellinVersion.data());
        return 0;
    }
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::fprintf(stderr, "Использование: quellin-noise [КАТАЛОГ]\n");
        return 2;
    }
    try {
        std::filesystem::path folder;
        if (argc == 2) {
            folder = argv[1];
            if (const std::error_code error = FolderError(folder)) {
                throw Exception("Не удается перейти в каталог \"" + std::string(argv[1]) +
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
