#pragma once
// What every program of the suite answers on its command line before anything
// else: --help (or -h) prints its help on standard output, --version its name and
// the project's version, both with status 0; a wrong command line is said on
// standard error, with where the help is, and ends with status 2. Plain C++ with
// no Qt, so quellin answers before Qt starts, without a display.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr int ExitUsage = 2;

// For --help, -h or --version: prints the answer and returns the status to exit
// with; nullopt for any other argument.
std::optional<int> AnswerInformationOption(std::string_view argument, std::string_view program,
                                           std::string_view help);

// "<program>: <problem>" and where the help is, on standard error; returns ExitUsage.
int UsageError(std::string_view program, std::string_view problem);

// Written as an option: a '-' and something after it ("-" alone is a name).
bool IsOption(std::string_view argument);

// The command line of a program that takes at most one folder and no option but
// the information ones and the flags it names: the folder when one is named and
// the flags given, or the status to exit with at once (the help or the version
// printed, or a wrong line said).
struct FolderCommandLine {
    std::optional<std::string> Folder;
    std::vector<std::string> Flags;
    std::optional<int> ExitStatus;
};
FolderCommandLine ReadFolderCommandLine(int argc, char** argv, std::string_view program,
                                        std::string_view help,
                                        std::initializer_list<std::string_view> flags = {});

}  // namespace cli
