/*
 * Answers the information options and reads a command line of at most one folder and named flags.
 * Each argument is taken in turn: an information option stops at once with its status, a named
 * flag is collected, and any other option or a second folder is a usage error.
 */
#include "core/CommandLine.h"

#include <algorithm>
#include <cstdio>

#include "QuellinVersion.h"

namespace cli {

namespace {
// Written with the view's size, since a string_view need not end in a null character.
void Print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }
}  // namespace

std::optional<int> AnswerInformationOption(std::string_view argument, std::string_view program,
                                           std::string_view help) {
    if (argument == "--help" || argument == "-h") {
        Print(stdout, help);
    } else if (argument == "--version") {
        Print(stdout, program);
        Print(stdout, " ");
        Print(stdout, QuellinVersion);
        Print(stdout, "\n");
    } else {
        return std::nullopt;
    }
    std::fflush(stdout);
    return 0;
}

int UsageError(std::string_view program, std::string_view problem) {
    Print(stderr, program);
    Print(stderr, ": ");
    Print(stderr, problem);
    Print(stderr, "\nСправка: ");
    Print(stderr, program);
    Print(stderr, " --help\n");
    return ExitUsage;
}

// A lone "-" is not an option, so it falls through and is taken as the folder.
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

FolderCommandLine ReadFolderCommandLine(int argc, char** argv, std::string_view program,
                                        std::string_view help,
                                        std::initializer_list<std::string_view> flags) {
    FolderCommandLine line;
    const auto stop = [](int status) {
        FolderCommandLine stopped;
        stopped.ExitStatus = status;
        return stopped;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Arguments are taken left to right: "a --help" prints the help, but "-z --help" stops at
        // "-z" with a usage error.
        if (const std::optional<int> status = AnswerInformationOption(arg, program, help))
            return stop(*status);
        // Flags are matched before IsOption, so a named flag beginning with '-' is kept rather
        // than refused, and a flag given twice is stored twice.
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            line.Flags.emplace_back(arg);
            continue;
        }
        if (IsOption(arg))
            return stop(UsageError(program, "неизвестный параметр \"" + std::string(arg) + "\""));
        if (line.Folder)
            return stop(
                UsageError(program, "лишний аргумент \"" + std::string(arg) + "\": каталог только один"));
        line.Folder = std::string(arg);
    }
    return line;
}

}  // namespace cli
