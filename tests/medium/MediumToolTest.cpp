// quellin-medium run as a program, and quellin-noise run on what it leaves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "MediumTestSupport.h"
#include "QuellinVersion.h"
#include "support/HostileFiles.h"

namespace {

using namespace mediumtest;
using ::testing::StartsWith;

// Status stays -1 unless the tool exited normally. Out and Err hold the bytes the tool wrote to
// standard output and standard error.
struct Outcome {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Single quotes make the shell take a path with blanks or Cyrillic letters as one word.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Runs a tool with the arguments from the scratch folder, capturing both streams.
Outcome RunTool(const fs::path& scratch, const char* tool, const std::vector<std::string>& arguments) {
    // The tool and each argument are quoted one by one. Both streams go to out.txt and err.txt in
    // the scratch folder, so each run overwrites the previous run's captures.
    std::string command = Quoted(tool);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    command += " >" + Quoted((scratch / "out.txt").string()) + " 2>" + Quoted((scratch / "err.txt").string());
    const int status = std::system(command.c_str());
    Outcome outcome;
    // WEXITSTATUS holds only for a normal exit. A run ended by a signal is reported as -1, and no
    // test expects that status.
    outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.Out = ReadBytes(scratch / "out.txt");
    outcome.Err = ReadBytes(scratch / "err.txt");
    return outcome;
}

// The noise parameters of the demo workspace, with its count of gains.
std::string NoiseParameters(int responseCount) {
    // The first line is the count of gains. It must equal the medium's ResponseCount, because the
    // noise tool reads that many gains from the table. The remaining values are fixed, one per CR
    // LF line.
    return std::to_string(responseCount) +
           "\r\n16\r\n50\r\n1\r\n1\r\n1e+06\r\n1.38e-23\r\n6\r\n75\r\n290\r\n2.048e+06\r\n1\r\n";
}

// The tools read and write in the "work" subfolder, while their captured streams go to the scratch
// folder itself. This keeps out.txt and err.txt apart from the files a tool looks at.
class MediumToolTest : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        // The base SetUp runs first because it makes the scratch folder that work is created in.
        fs::create_directory(Work());
    }
    fs::path Work() const { return Path("work"); }
    Outcome Medium(const std::vector<std::string>& arguments) const {
        return RunTool(Dir(), QUELLIN_MEDIUM_TOOL, arguments);
    }
    // Noise reads input_app_2.txt and the gain table that a previous Medium call left in work, so
    // it is called after Medium.
    Outcome Noise() const { return RunTool(Dir(), QUELLIN_NOISE_TOOL, {Work().string()}); }
};

// The demo workspace's files are what the two tools make of its two parameter
// files, so the demo shows the tools as they are.
TEST_F(MediumToolTest, DemoWorkspaceGoesFromCableToNoiseWithTheTwoTools) {
    const fs::path demo = QUELLIN_DEMO_DIR;
    // Only the parameter files are copied. The outputs must come from the tool, so they can be
    // compared with the demo's copies.
    for (const char* name : {"input_app_11.txt", "input_app_2.txt"})
        fs::copy_file(demo / name, Work() / name);

    const Outcome medium = Medium({Work().string()});
    ASSERT_EQ(medium.Status, 0) << medium.Err;
    EXPECT_EQ(medium.Out,
              "Затухание на полутактовой частоте 1.024 МГц: 19.8136 дБ, K = 0.10217\n"
              "Записаны output_app_11_dachx.txt, output_app_11_gachx.txt, output_app_11_gimp.txt\n");
    for (const std::string& name : OutputNames())
        EXPECT_EQ(ReadBytes(Work() / name), ReadBytes(demo / name)) << name;

    const Outcome noise = Noise();
    ASSERT_EQ(noise.Status, 0) << noise.Err;
    // The noise result is checked only after the medium's files match, so a difference here lies
    // in the noise tool.
    EXPECT_EQ(ReadBytes(Work() / "output_app_2_cdn.txt"), ReadBytes(demo / "output_app_2_cdn.txt"));
}

// The parameter file as it always was, one bare value to a line, and the template
// the tool writes (every value commented) give the demo's three files byte for byte.
TEST_F(MediumToolTest, UncommentedFileAndTheTemplateGiveTheDemoFiles) {
    const fs::path demo = QUELLIN_DEMO_DIR;
    // Both passes share one work folder. The parameter file is removed first because the template
    // is refused where a file exists.
    for (const bool fromTemplate : {false, true}) {
        SCOPED_TRACE(fromTemplate ? "template" : "uncommented");
        fs::remove(Work() / "input_app_11.txt");
        if (fromTemplate) {
            const Outcome written = Medium({"--template", Work().string()});
            ASSERT_EQ(written.Status, 0) << written.Err;
            EXPECT_EQ(written.Out, "Записан шаблон input_app_11.txt\n");
            // Only the start is checked: a commented first line naming the file, with the rest of
            // the bytes in Windows-1251.
            EXPECT_THAT(ReadBytes(Work() / "input_app_11.txt"),
                        StartsWith("; input_app_11.txt: \xF3\xF7\xE0\xF1\xF2\xEE\xEA"));  // "участок"
        } else {
            // These are DemoCable's six values, one per line with CR LF.
            WriteBytes(Work() / "input_app_11.txt", "100\r\n200\r\n2.048\r\n2.2\r\n8.9\r\n1\r\n");
        }
        const Outcome medium = Medium({Work().string()});
        ASSERT_EQ(medium.Status, 0) << medium.Err;
        for (const std::string& name : OutputNames())
            EXPECT_EQ(ReadBytes(Work() / name), ReadBytes(demo / name)) << name;
    }
}

// A file the user filled in is never replaced by a template.
TEST_F(MediumToolTest, TemplateNeverReplacesAFileThatIsThere) {
    WriteBytes(Work() / "input_app_11.txt", "mine\r\n");
    const Outcome outcome = Medium({"--template", Work().string()});
    // A refused template exits with status 1, and the user's file is left byte for byte.
    EXPECT_EQ(outcome.Status, 1);
    EXPECT_EQ(
        outcome.Err,
        "Ошибка: Файл \"input_app_11.txt\" уже есть: шаблон записывается только на место файла, которого "
        "нет, чтобы не потерять его значения\n");
    EXPECT_EQ(ReadBytes(Work() / "input_app_11.txt"), "mine\r\n");
}

TEST_F(MediumToolTest, NoiseCommandRunsOnTheGainTableAtTheLargestCount) {
    // 7 km of the demo's coaxial pair: 63 dB at half the symbol rate, 199 gains.
    WriteBytes(Work() / "input_app_11.txt", "199 10000 2.048 7 8.9 1\r\n");
    WriteBytes(Work() / "input_app_2.txt", NoiseParameters(199));

    const Outcome medium = Medium({Work().string()});
    ASSERT_EQ(medium.Status, 0) << medium.Err;
    EXPECT_EQ(medium.Err, "");
    EXPECT_EQ(medium.Out,
              "Затухание на полутактовой частоте 1.024 МГц: 63.0432 дБ, K = 0.000704436\n"
              "Записаны output_app_11_dachx.txt, output_app_11_gachx.txt, output_app_11_gimp.txt\n");

    const Outcome noise = Noise();
    ASSERT_EQ(noise.Status, 0) << noise.Err;
    EXPECT_EQ(noise.Err, "");
    EXPECT_THAT(ReadBytes(Work() / "output_app_2.txt"),
                StartsWith(" \xD0\xE0\xE7\xEC\xE5\xF0\xED\xEE\xF1\xF2\xFC"));  // " Размерность"
    // Only the first eight bytes are compared, which shows the noise tool used the parameters
    // given in input_app_2.txt.
    EXPECT_EQ(ReadBytes(Work() / "output_app_2_cdn.txt").substr(0, 8), "50\r\n16\r\n");
}

struct BadRun {
    const char* name;
    // For the MissingFile row, no parameter file is written.
    const char* input;  // nullptr: no parameter file
    const char* message;
};

// Each message is given without the "Ошибка: " prefix and the newline, which the test adds.
const BadRun BadRuns[] = {
    {"MissingFile", nullptr, "Файл \"input_app_11.txt\" не открывается для чтения: файл не найден"},
    {"LetterForALength", "100\r\n200\r\n2.048\r\nabc\r\n8.9\r\n1\r\n",
     "Файл \"input_app_11.txt\", строка 4: поле CableLength (длина участка кабеля, км) не прочитано: "
     "записано \"abc\", "
     "а "
     "ожидалось число не меньше 0"},
    {"ResponseCountBeyondTheNoiseTable", "500 200 2.048 2.2 8.9 1",
     "Файл \"input_app_11.txt\", строка 1: поле ResponseCount (число значений амплитудно-частотной "
     "характеристики) = "
     "500, "
     "допустимо от 1 до 199"},
};

class BadRunTest : public MediumToolTest, public ::testing::WithParamInterface<BadRun> {};

TEST_P(BadRunTest, ExitsWithStatusOneAndTheMessageLeavingTheOldFiles) {
    if (GetParam().input) WriteBytes(Work() / "input_app_11.txt", GetParam().input);
    // The old outputs are written before the run and checked after it, so a failed run is shown to
    // replace none of them.
    WriteOldOutputs(Work());
    const Outcome outcome = Medium({Work().string()});
    EXPECT_EQ(outcome.Status, 1);
    EXPECT_EQ(outcome.Err, std::string("Ошибка: ") + GetParam().message + "\n");
    EXPECT_EQ(outcome.Out, "");
    ExpectOldOutputs(Work());
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadRunTest, ::testing::ValuesIn(BadRuns),
                         [](const auto& row) { return std::string(row.param.name); });

// Whatever lies under the parameter file's name or an output's name instead of a
// file, the tool answers at once: the parameter file is refused with its reason, an
// output's name is written over whole as any old file is.
TEST_F(MediumToolTest, NamesThatHoldNoFileAreAnsweredAtOnce) {
    // Each hostile kind gets its own fresh folder. The watchdog stops a run whose open of a FIFO
    // or similar object would block for good.
    for (const testsupport::HostileCase& c : testsupport::HostileCases()) {
        SCOPED_TRACE(c.Name);
        const testsupport::TempDir work;
        testsupport::MakeHostile(work / "input_app_11.txt", c.Kind);
        const testsupport::BlockWatchdog watchdog(c.Name, std::chrono::seconds(30));
        const Outcome outcome = RunTool(Dir(), QUELLIN_MEDIUM_TOOL, {work.Path().string()});
        EXPECT_EQ(outcome.Status, 1);
        EXPECT_EQ(outcome.Err, std::string("Ошибка: Файл \"input_app_11.txt\" не открывается для чтения: ") +
                                   c.Reason + "\n");
    }
    // A FIFO under an output's name must not block the run. After a successful run, a regular file
    // stands under that name.
    const testsupport::TempDir work;
    WriteBytes(work / "input_app_11.txt", "100 200 2.048 2.2 8.9 1");
    testsupport::MakeHostile(work / "output_app_11_gimp.txt", testsupport::Hostile::Fifo);
    const testsupport::BlockWatchdog watchdog("an output's name holding a FIFO", std::chrono::seconds(30));
    EXPECT_EQ(RunTool(Dir(), QUELLIN_MEDIUM_TOOL, {work.Path().string()}).Status, 0);
    EXPECT_TRUE(fs::is_regular_file(work / "output_app_11_gimp.txt"));
}

TEST_F(MediumToolTest, FolderThatCannotBeEnteredIsNamedInRussian) {
    // plain-file exists only to be refused as "not a directory". no-such-folder is never made.
    WriteBytes(Path("plain-file"), "");
    for (const auto& [folder, reason] :
         {std::pair{"no-such-folder", "такого каталога нет"}, std::pair{"plain-file", "это не каталог"}}) {
        const Outcome outcome = Medium({Path(folder).string()});
        EXPECT_EQ(outcome.Status, 1) << folder;
        EXPECT_EQ(outcome.Err,
                  "Ошибка: Не удается перейти в каталог \"" + Path(folder).string() + "\": " + reason + "\n");
    }
}

struct CommandLine {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string outStart;  // what standard output begins with
    std::string err;
};

const CommandLine CommandLines[] = {
    {"Version", {"--version"}, 0, "quellin-medium " + std::string(QuellinVersion) + "\n", ""},
    {"Help", {"--help"}, 0, "Использование: quellin-medium [--template] [КАТАЛОГ]\n", ""},
    {"ShortHelp", {"-h"}, 0, "Использование: quellin-medium [--template] [КАТАЛОГ]\n", ""},
    {"UnknownOption",
     {"--length=3"},
     2,
     "",
     "quellin-medium: неизвестный параметр \"--length=3\"\nСправка: quellin-medium --help\n"},
    {"TwoFolders",
     {"a", "b"},
     2,
     "",
     "quellin-medium: лишний аргумент \"b\": каталог только один\nСправка: quellin-medium --help\n"},
};

class CommandLineTest : public MediumToolTest, public ::testing::WithParamInterface<CommandLine> {};

TEST_P(CommandLineTest, StatusAndStreams) {
    WriteOldOutputs(Work());
    const Outcome outcome = Medium(GetParam().arguments);
    EXPECT_EQ(outcome.Status, GetParam().status);
    EXPECT_THAT(outcome.Out, StartsWith(GetParam().outStart));
    if (GetParam().outStart.empty()) {
        EXPECT_EQ(outcome.Out, "");
    }
    EXPECT_EQ(outcome.Err, GetParam().err);
    ExpectOldOutputs(Work());
}

// Each row's name becomes its test's name.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, ::testing::ValuesIn(CommandLines),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
