#include "core/CommandLine.h"

#include <cstdio>

#include "QuellinVersion.h"

namespace cli {

namespace {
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

bool IsOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

}  // namespace cli
