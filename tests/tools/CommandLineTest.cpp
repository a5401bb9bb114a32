// --help, --version and a wrong option of the programs, run as processes without a
// display, in a folder without any of the program's files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "QuellinVersion.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace {

struct Outcome {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs the program in an empty scratch folder, with no display and no Qt platform
// named, so a program that started Qt would fail.
Outcome RunProgram(const std::string& program, const std::string& argument) {
    const testsupport::TempDir dir;
    const std::string command = "cd '" + dir.Path().string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program +
                                "' '" + argument + "' >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.Out = testsupport::ReadBytes(dir / "out.txt");
    outcome.Err = testsupport::ReadBytes(dir / "err.txt");
    return outcome;
}

struct Program {
    const char* name;
    const char* path;
    const char* usage;  // the first line of the help
};

const Program Programs[] = {
    {"quellin", QUELLIN_APP, "Использование: quellin [--help | --version]\n"},
    {"quellin-noise", QUELLIN_NOISE_TOOL, "Использование: quellin-noise [КАТАЛОГ]\n"},
    {"quellin-medium", QUELLIN_MEDIUM_TOOL, "Использование: quellin-medium [--template] [КАТАЛОГ]\n"},
    {"quellin-chart", QUELLIN_CHART_TOOL, "Использование: quellin-chart ФАЙЛ РИСУНОК [--layout curve|eye]\n"},
};

class CommandLine : public ::testing::TestWithParam<Program> {};

// The help in Russian on standard output, as --help and as -h, and nothing else.
TEST_P(CommandLine, HelpOnStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        const Outcome outcome = RunProgram(GetParam().path, option);
        EXPECT_EQ(outcome.Status, 0) << option;
        EXPECT_THAT(outcome.Out, ::testing::StartsWith(GetParam().usage)) << option;
        EXPECT_THAT(outcome.Out, ::testing::HasSubstr("-h, --help")) << option;
        EXPECT_THAT(outcome.Out, ::testing::HasSubstr("--version")) << option;
        EXPECT_EQ(outcome.Err, "") << option;
    }
}

TEST_P(CommandLine, VersionIsTheProjects) {
    const Outcome outcome = RunProgram(GetParam().path, "--version");
    EXPECT_EQ(outcome.Status, 0);
    EXPECT_EQ(outcome.Out, std::string(GetParam().name) + " " + std::string(QuellinVersion) + "\n");
    EXPECT_EQ(outcome.Err, "");
}

// The tools refuse an option they do not know. (quellin ignores any other argument,
// as it always did; trying that would start its windows.)
using ToolCommandLine = CommandLine;

TEST_P(ToolCommandLine, UnknownOptionIsRefused) {
    const Outcome outcome = RunProgram(GetParam().path, "--fast");
    EXPECT_EQ(outcome.Status, 2);
    EXPECT_EQ(outcome.Out, "");
    EXPECT_EQ(outcome.Err, std::string(GetParam().name) + ": неизвестный параметр \"--fast\"\nСправка: " +
                               GetParam().name + " --help\n");
}

std::string TestName(const ::testing::TestParamInfo<Program>& row) {
    std::string name = row.param.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(Programs), TestName);
// The three tools, all but quellin.
INSTANTIATE_TEST_SUITE_P(Tools, ToolCommandLine,
                         ::testing::ValuesIn(std::begin(Programs) + 1, std::end(Programs)), TestName);

}  // namespace
