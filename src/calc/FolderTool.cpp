#include "calc/FolderTool.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>

#include "calc/InputFile.h"
#include "core/CommandLine.h"
#include "core/Errors.h"
#include "core/FileAccess.h"
#include "core/FileReplacement.h"
#include "core/Reporter.h"

namespace {

constexpr int ExitFault = 1;

// Thrown by PrintOut when standard output has no reader any more: the files are
// complete by then, only the printout ends.
struct PrintoutClosed {};

// Out of memory the message itself may not find the memory to go through the
// reporter; then it goes out as it stands.
void ReportOutOfMemory() noexcept {
    try {
        Reporter().ShowError("Недостаточно памяти");
    } catch (...) {
        std::fputs("Ошибка: Недостаточно памяти\n", stderr);
    }
}

std::filesystem::path CheckedFolder(const std::optional<std::string>& folder) {
    if (!folder) return {};
    if (const int error = FolderError(*folder)) {
        throw Exception("Не удается перейти в каталог \"" + *folder + "\": " + FolderErrorReason(error));
    }
    return *folder;
}

constexpr std::string_view TemplateFlag = "--template";

// A file the user filled in is never written over: a template goes only where
// there is none.
void WriteTemplates(const FolderTool& tool, const std::filesystem::path& folder) {
    for (const TemplateFile& file : tool.Templates) {
        const std::string name(file.Layout->FileName);
        try {
            CreateNewFile(folder, name, InputFileTemplate(*file.Layout, file.Title));
            PrintOut("Записан шаблон " + name + "\n");
        } catch (const EFCreateError&) {
            std::error_code ignored;
            if (!std::filesystem::exists(folder / name, ignored)) throw;
            if (tool.Templates.size() == 1) {
                throw Exception("Файл \"" + name +
                                "\" уже есть: шаблон записывается только на место файла, " +
                                "которого нет, чтобы не потерять его значения");
            }
            PrintOut("Файл " + name + " уже есть, оставлен как есть\n");
        }
    }
}

}  // namespace

void PrintOut(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        if (errno == EPIPE) throw PrintoutClosed();
        throw Exception("Не удается вывести результат: " + FileErrorReason(errno != 0 ? errno : EIO));
    }
}

int RunFolderTool(int argc, char** argv, const FolderTool& tool,
                  const std::function<void(const std::filesystem::path& folder)>& run) {
    try {
        const cli::FolderCommandLine line =
            tool.Templates.empty()
                ? cli::ReadFolderCommandLine(argc, argv, tool.Program, tool.Help)
                : cli::ReadFolderCommandLine(argc, argv, tool.Program, tool.Help, {TemplateFlag});
        if (line.ExitStatus) return *line.ExitStatus;
        // A closed printout is a failed write, not a signal that kills the tool.
        std::signal(SIGPIPE, SIG_IGN);
        const std::filesystem::path folder = CheckedFolder(line.Folder);
        if (!line.Flags.empty()) {
            WriteTemplates(tool, folder);
        } else {
            run(folder);
        }
        std::fflush(stdout);
        return 0;
    } catch (const PrintoutClosed&) {
        return 0;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        ReportOutOfMemory();
    } catch (const std::exception& error) {
        std::fflush(stdout);
        Reporter().ShowError(ErrorText(error));
    }
    return ExitFault;
}
