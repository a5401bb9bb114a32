// quellin-noise run as a program on a scratch folder.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "NoiseTestSupport.h"

namespace {

using namespace noisetest;
namespace fs = std::filesystem;

// The golden folder holds the example inputs and, under "expected", the byte-exact outputs; the
// path comes from a build-time macro.
const fs::path goldenDir = fs::path(QUELLIN_NOISE_GOLDEN_DIR) / "example";

// Runs the tool on `dir` from another working directory; returns the exit status.
int RunTool(const fs::path& dir, const fs::path& out, const fs::path& err) {
    // Each path is single-quoted for the shell, and stdout and stderr go to files so the test can
    // read what the tool printed.
    const std::string command = std::string("'") + QUELLIN_NOISE_TOOL + "' '" + dir.string() + "' >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status; a run that did not exit normally maps to -1, which no
    // exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The expected files use CR LF, while the tool's printed output is compared with the carriage
// returns removed.
std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

using NoiseToolTest = NoiseDirTest;

TEST_F(NoiseToolTest, WritesTheFourFilesAndPrintsTableAndChart) {
    // The relative names here and Dir() / "work" below must name the same folder, because the test
    // reads the outputs back by their relative names.
    fs::create_directory("work");
    fs::copy_file(goldenDir / "input_app_2.txt", "work/input_app_2.txt");
    fs::copy_file(goldenDir / "output_app_11_dachx.txt", "work/output_app_11_dachx.txt");

    // ASSERT stops the test when the run fails, so the byte comparisons do not pile up; stderr
    // goes into the failure message.
    ASSERT_EQ(RunTool(Dir() / "work", Dir() / "out.txt", Dir() / "err.txt"), 0) << ReadBytes("err.txt");

    // Each output file must match its expected file byte for byte, including code page and line
    // ends.
    for (const std::string& name : OutputFiles()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadBytes(fs::path("work") / name), ReadBytes(goldenDir / "expected" / name));
    }
    // Standard output must be the deviation table followed by the chart, converted from
    // Windows-1251 to UTF-8 and stripped of CR.
    const std::string table = Cp1251ToUtf8(ReadBytes(goldenDir / "expected" / "output_app_2_ddn.txt"));
    const std::string chart = Cp1251ToUtf8(ReadBytes(goldenDir / "expected" / "output_app_2_gdn.txt"));
    EXPECT_EQ(ReadBytes("out.txt"), WithoutCarriageReturns(table + chart));
    EXPECT_EQ(ReadBytes("err.txt"), "");
}

TEST_F(NoiseToolTest, BadInputExitsWithStatusOneAndTheMessage) {
    fs::create_directory("work");
    ParameterText parameters;
    // 250 exceeds the 199 allowed, so the run ends with status 1 and a message naming the file,
    // the field and the range.
    parameters.SweepCount = "250";
    WriteBytes("work/input_app_2.txt", parameters.Text());
    WriteBytes("work/output_app_11_dachx.txt", ResponseText(Ones(100)));

    EXPECT_EQ(RunTool(Dir() / "work", Dir() / "out.txt", Dir() / "err.txt"), 1);

    EXPECT_EQ(ReadBytes("err.txt"),
              "Ошибка: Файл \"input_app_2.txt\": поле SweepCount (число циклов для характеристики канала "
              "Найквиста) = 250, допустимо от 0 до 199\n");
    EXPECT_EQ(ReadBytes("out.txt"), "");
    // After the failure each of the four output files exists and is empty.
    for (const std::string& name : OutputFiles()) {
        EXPECT_TRUE(fs::exists(fs::path("work") / name)) << name;
        EXPECT_EQ(ReadBytes(fs::path("work") / name), "") << name;
    }
}

TEST_F(NoiseToolTest, FolderThatCannotBeEnteredIsNamedInRussian) {
    // A plain file given where a folder is expected must be refused with its own reason.
    WriteBytes("plain-file", "");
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
        // The message quotes the absolute path the tool was given, followed by the reason.
        EXPECT_EQ(RunTool(Dir() / c.folder, Dir() / "out.txt", Dir() / "err.txt"), 1);
        EXPECT_EQ(ReadBytes("err.txt"), "Ошибка: Не удается перейти в каталог \"" +
                                            (Dir() / c.folder).string() + "\": " + c.reason + "\n");
        EXPECT_EQ(ReadBytes("out.txt"), "");
    }
}

TEST_F(NoiseToolTest, MathErrorReportsGoToStandardError) {
    fs::create_directory("work");
    ParameterText parameters;
    // A band scale of -1 over three sweeps yields three sqrt domain reports on stderr, then the
    // invalid-operation error and status 1.
    parameters.SweepCount = "3";
    parameters.BandScale = "-1";
    WriteBytes("work/input_app_2.txt", parameters.Text());
    WriteBytes("work/output_app_11_dachx.txt", ResponseText(Ones(100)));

    EXPECT_EQ(RunTool(Dir() / "work", Dir() / "out.txt", Dir() / "err.txt"), 1);

    EXPECT_EQ(ReadBytes("err.txt"),
              "sqrt: DOMAIN error\nsqrt: DOMAIN error\nsqrt: DOMAIN error\n"
              "Ошибка: Недопустимая операция с плавающей точкой\n");
}

}  // namespace
