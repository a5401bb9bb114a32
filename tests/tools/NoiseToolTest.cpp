// quellin-noise run as a program on a scratch folder.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "noise/NoiseTestSupport.h"
#include "support/HostileFiles.h"

namespace {

using namespace noisetest;
namespace fs = std::filesystem;

// The golden example folder holds the two input files, and its "expected" subfolder holds the
// reference outputs that the tests compare byte for byte.
const fs::path GoldenDir = fs::path(QUELLIN_NOISE_GOLDEN_DIR) / "example";

// Runs the tool on `dir` from another working directory, or without a folder
// argument from `dir` itself; returns the exit status.
enum class Folder { AsArgument, AsWorkingDirectory };
// Every path is wrapped in single quotes so that spaces survive the shell. In the
// working-directory form, `&&` keeps the tool from running if `cd` fails. Any end other than a
// normal exit, such as death by a signal, returns -1.
int RunTool(const fs::path& dir, const fs::path& out, const fs::path& err, Folder how = Folder::AsArgument) {
    const std::string tool = std::string("'") + QUELLIN_NOISE_TOOL + "'";
    const std::string redirections = " >'" + out.string() + "' 2>'" + err.string() + "'";
    const std::string command = how == Folder::AsArgument
                                    ? tool + " '" + dir.string() + "'" + redirections
                                    : "cd '" + dir.string() + "' && " + tool + redirections;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The expected printout is built from the golden files with every '\r' removed, so standard output
// is expected to have no carriage returns.
std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

using NoiseToolTest = NoiseDirTest;

// The folder given, or the working directory without one: the same four files and
// the same printout.
TEST_F(NoiseToolTest, WritesTheFourFilesAndPrintsTableAndChart) {
    // Each pass gets a fresh TempDir, so the second run cannot see files written by the first.
    for (const Folder how : {Folder::AsArgument, Folder::AsWorkingDirectory}) {
        SCOPED_TRACE(how == Folder::AsArgument ? "folder as argument" : "working directory");
        const testsupport::TempDir work;
        fs::copy_file(GoldenDir / "input_app_2.txt", work / "input_app_2.txt");
        fs::copy_file(GoldenDir / "output_app_11_dachx.txt", work / "output_app_11_dachx.txt");

        // Standard output and error go to the fixture folder, not to `work`, so they cannot be
        // mistaken for the tool's files. ASSERT stops the test here and shows the error text.
        ASSERT_EQ(RunTool(work.Path(), Dir() / "out.txt", Dir() / "err.txt", how), 0) << Output("err.txt");

        for (const std::string& name : OutputFiles()) {
            SCOPED_TRACE(name);
            EXPECT_EQ(work.Read(name), ReadBytes(GoldenDir / "expected" / name));
        }
        // The golden table and chart files are converted from CP1251, so the printout on standard
        // output is expected in UTF-8: the table text followed at once by the chart text.
        const std::string table = Cp1251ToUtf8(ReadBytes(GoldenDir / "expected" / "output_app_2_ddn.txt"));
        const std::string chart = Cp1251ToUtf8(ReadBytes(GoldenDir / "expected" / "output_app_2_gdn.txt"));
        EXPECT_EQ(Output("out.txt"), WithoutCarriageReturns(table + chart));
        EXPECT_EQ(Output("err.txt"), "");
    }
}

// SweepCount 250 lies outside the range named in the expected message. The response file is valid,
// so only the parameter check can fail.
TEST_F(NoiseToolTest, BadInputExitsWithStatusOneAndTheMessage) {
    fs::create_directory(Dir() / "work");
    ParameterText parameters;
    parameters.SweepCount = "250";
    WriteBytes(Dir() / "work/input_app_2.txt", parameters.Text());
    WriteBytes(Dir() / "work/output_app_11_dachx.txt", ResponseText(Ones(100)));

    EXPECT_EQ(RunTool(Dir() / "work", Dir() / "out.txt", Dir() / "err.txt"), 1);

    EXPECT_EQ(Output("err.txt"),
              "Ошибка: Файл \"input_app_2.txt\": поле SweepCount (число циклов для характеристики канала "
              "Найквиста) = 250, допустимо от 0 до 199\n");
    EXPECT_EQ(Output("out.txt"), "");
    // After the rejected input, each of the four output files must still exist and be empty.
    for (const std::string& name : OutputFiles()) {
        EXPECT_TRUE(fs::exists(Dir() / "work" / name)) << name;
        EXPECT_EQ(ReadBytes(Dir() / "work" / name), "") << name;
    }
}

// The plain file is created first so that the second case meets an existing path that is not a
// folder. The message must repeat the path exactly as it was passed.
TEST_F(NoiseToolTest, FolderThatCannotBeEnteredIsNamedInRussian) {
    WriteBytes(Dir() / "plain-file", "");
    struct Case {
        const char* name;
        const char* folder;
        const char* reason;
    };
    const Case cases[] = {
        {"missing folder", "no-such-folder", "такого каталога нет"},
        {"a file, not a folder", "plain-file", "это не каталог"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunTool(Dir() / c.folder, Dir() / "out.txt", Dir() / "err.txt"), 1);
        EXPECT_EQ(Output("err.txt"), "Ошибка: Не удается перейти в каталог \"" + (Dir() / c.folder).string() +
                                         "\": " + c.reason + "\n");
        EXPECT_EQ(Output("out.txt"), "");
    }
}

// A negative BandScale makes the tool hit a square-root domain error. The test requires each
// "sqrt: DOMAIN error" report on standard error, in the count shown, before the final error line,
// and status 1.
TEST_F(NoiseToolTest, MathErrorReportsGoToStandardError) {
    fs::create_directory(Dir() / "work");
    ParameterText parameters;
    parameters.SweepCount = "3";
    parameters.BandScale = "-1";
    WriteBytes(Dir() / "work/input_app_2.txt", parameters.Text());
    WriteBytes(Dir() / "work/output_app_11_dachx.txt", ResponseText(Ones(100)));

    EXPECT_EQ(RunTool(Dir() / "work", Dir() / "out.txt", Dir() / "err.txt"), 1);

    EXPECT_EQ(Output("err.txt"),
              "sqrt: DOMAIN error\nsqrt: DOMAIN error\nsqrt: DOMAIN error\n"
              "Ошибка: Недопустимая операция с плавающей точкой\n");
}

// Whatever lies under an input's name instead of a file, the tool says so at once,
// in Russian, and ends with status 1.
TEST_F(NoiseToolTest, NamesThatHoldNoFileAreAnsweredAtOnce) {
    // For each hostile kind, only the parameters file is replaced; the response file is written
    // normally. The expected reason text comes from the case itself. A BlockWatchdog named after
    // the case, with a limit of 30 seconds, stays in scope for the whole run of the tool.
    for (const testsupport::HostileCase& c : testsupport::HostileCases()) {
        SCOPED_TRACE(c.Name);
        const testsupport::TempDir work;
        work.Write(files::ChannelResponseData, ResponseText(Ones(100)));
        testsupport::MakeHostile(work / files::NoiseParameters, c.Kind);
        const testsupport::BlockWatchdog watchdog(c.Name, std::chrono::seconds(30));
        EXPECT_EQ(RunTool(work.Path(), Dir() / "out.txt", Dir() / "err.txt"), 1);
        EXPECT_EQ(
            Output("err.txt"),
            std::string("Ошибка: Файл \"input_app_2.txt\" не открывается для чтения: ") + c.Reason + "\n");
    }
}

// A reader of the printout that goes away early (quellin-noise | head -1) ends the
// tool quietly, with the four files complete.
TEST_F(NoiseToolTest, ClosedPrintoutEndsQuietlyWithTheFilesComplete) {
    const testsupport::TempDir work;
    fs::copy_file(GoldenDir / "input_app_2.txt", work / "input_app_2.txt");
    fs::copy_file(GoldenDir / "output_app_11_dachx.txt", work / "output_app_11_dachx.txt");
    // pipefail makes the pipeline report the tool's own exit status and not only that of head.
    // head reads one byte and exits, closing the pipe while the tool is still writing. The command
    // goes through `bash -c` because pipefail is a bash option, while std::system uses /bin/sh.
    // The inner command uses only single quotes, so wrapping it in double quotes keeps it intact.
    const std::string command = std::string("set -o pipefail; '") + QUELLIN_NOISE_TOOL + "' '" +
                                work.Path().string() + "' 2>'" + (Dir() / "err.txt").string() +
                                "' | head -c 1 >/dev/null";
    const int status = std::system(("bash -c \"" + command + "\"").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Output("err.txt"), "");
    // Even with the reader gone, each output file must match its golden copy.
    for (const std::string& name : OutputFiles()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(work.Read(name), ReadBytes(GoldenDir / "expected" / name));
    }
}

}  // namespace
