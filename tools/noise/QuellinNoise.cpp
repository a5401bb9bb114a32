// quellin-noise [DIR]: runs the noise command in DIR (default: the current
// directory) and prints the deviation table and the text chart as UTF-8.
// Exit status 0 on success, 1 when the command failed (the message is on
// standard error and the four files are left as the window command leaves them),
// 2 for a wrong command line.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "QuellinVersion.h"
#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/Reporter.h"
#include "noise/NoiseAnalysis.h"
#include "textdata/Cp1251.h"
#include "textdata/SiblingFiles.h"

namespace {

// A reader of the printout that has gone away (quellin-noise | head) ends the
// printout, quietly: the four files are complete by then.
struct PrintoutClosed {};

void Print(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        if (errno == EPIPE) throw PrintoutClosed();
        throw Exception("Не удается вывести результат: " + FileErrorReason(errno != 0 ? errno : EIO));
    }
}

// The tool's stand-in for the two pane loads: each prints its file as UTF-8, a
// piece at a time, CR LF as LF.
void PrintFile(const std::filesystem::path& fileName) {
    const OpenedFile file = OpenForReading(fileName);
    if (file.Error != 0) throw EFOpenError(fileName.filename().string(), FileErrorReason(file.Error));
    std::string bytes(1 << 16, '\0');
    bool pendingCr = false;
    char last = '\n';
    for (;;) {
        const ssize_t count = ::read(file.Descriptor.Get(), bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw EFOpenError(fileName.filename().string(), FileErrorReason(errno));
        if (count == 0) break;
        std::string piece;
        if (pendingCr) piece += '\r';
        piece.append(bytes.data(), static_cast<std::size_t>(count));
        // A CR at the end of a piece may be the first half of a CR LF.
        pendingCr = piece.back() == '\r';
        if (pendingCr) piece.pop_back();
        std::string lines;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            if (piece[i] == '\r' && i + 1 < piece.size() && piece[i + 1] == '\n') continue;
            lines += piece[i];
        }
        if (lines.empty()) continue;
        last = lines.back();
        Print(Cp1251ToUtf8(lines));
    }
    if (pendingCr) {
        Print("\r");
        last = '\r';
    }
    // The table ends without a line end unless its last row is full; the
    // chart must still start on a line of its own.
    if (last != '\n') Print("\n");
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
    // A closed printout is a failed write, not a signal that kills the tool.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        std::filesystem::path folder;
        if (argc == 2) {
            folder = argv[1];
            if (const int error = FolderError(folder)) {
                throw Exception("Не удается перейти в каталог \"" + std::string(argv[1]) +
                                "\": " + FolderErrorReason(error));
            }
        }
        RunNoiseAnalysis(folder);
        PrintFile(folder / files::NoiseDeviationTable);
        PrintFile(folder / files::NoiseTextChart);
        return 0;
    } catch (const PrintoutClosed&) {
        return 0;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        Reporter().ShowError(ErrorText(error));
        return 1;
    }
}
