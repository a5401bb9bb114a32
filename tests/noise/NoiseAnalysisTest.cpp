// The noise command end to end: the four files byte for byte, the pane loads,
// and what every kind of failure leaves behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "NoiseTestSupport.h"
#include "core/Errors.h"
#include "noise/NoiseAnalysis.h"
#include "support/FailingFileCalls.h"
#include "support/HostileFiles.h"
#include "support/ScopedLocale.h"
#include "textdata/NumberStream.h"

namespace {

using namespace noisetest;
namespace fs = std::filesystem;

// QUELLIN_NOISE_GOLDEN_DIR is a macro given at build time; its example folder holds the two
// inputs, and its expected folder holds the four outputs.
const fs::path GoldenDir = fs::path(QUELLIN_NOISE_GOLDEN_DIR) / "example";

// Read as raw bytes, so comparisons cover the CR LF line ends and the encoding of the Cyrillic
// text.
std::string Golden(const std::string& name) { return ReadBytes(GoldenDir / "expected" / name); }

// The first `count` lines of a CR LF text, each with its line end.
std::string FirstLines(const std::string& text, std::size_t count) {
    // end moves just past each CR LF in turn, so the substring ends with the line end of line
    // `count`; a count of 0 gives an empty string.
    std::size_t end = 0;
    for (std::size_t i = 0; i < count; ++i) end = text.find("\r\n", end) + 2;
    return text.substr(0, end);
}

// `text` with its line `number` (from 1) replaced by `line` (UTF-8).
std::string WithLine(const std::string& text, std::size_t number, std::string_view line) {
    // at() throws std::out_of_range when number is 0 or beyond the last line, so a wrong line
    // number fails the test instead of writing outside the vector.
    std::vector<std::string> lines = CrLfLines(text);
    lines.at(number - 1) = Cp(line);
    std::string joined;
    // Rejoining puts CR LF after every line, the last one included.
    for (const std::string& l : lines) joined += l + "\r\n";
    return joined;
}

// The command's tests: a scratch folder each, outputs prefilled where it matters.
class NoiseAnalysisTest : public NoiseDirTest {
protected:
    // Leftovers of an earlier run, so a test sees that every file was emptied.
    void FillOutputsWithJunk() const {
        // Every output is prefilled, so a file the command leaves untouched shows up as the junk
        // line rather than as empty or golden output.
        for (const std::string& name : OutputFiles())
            WriteBytes(Dir() / name, "left over from an earlier run\r\n");
    }
};

// The same bytes whatever the C locale says of decimal points: the users' own
// Russian one writes a comma.
TEST_F(NoiseAnalysisTest, ExampleWritesTheFourFilesByteForByte) {
    // The inputs are copied once; only the locale changes between the two passes.
    fs::copy_file(GoldenDir / "input_app_2.txt", Dir() / "input_app_2.txt");
    fs::copy_file(GoldenDir / "output_app_11_dachx.txt", Dir() / "output_app_11_dachx.txt");
    for (const char* locale : {"C", testsupport::RussianLocale}) {
        SCOPED_TRACE(locale);
        const testsupport::ScopedLocale scope(locale);
        // ASSERT ends the test when the Russian locale cannot be set, rather than letting it check
        // the C locale twice.
        ASSERT_TRUE(scope.Active()) << "the locale is not installed (scripts/install-deps.sh makes it)";
        // The junk is refilled in each pass, so the second pass cannot match the goldens on files
        // the first pass wrote.
        FillOutputsWithJunk();

        RunNoiseAnalysis(Dir());

        for (const std::string& name : OutputFiles()) {
            SCOPED_TRACE(name);
            EXPECT_EQ(Output(name), Golden(name));
        }
    }
    // The fixture's reporter_ collects math errors over the whole test, and the example run raises
    // none.
    EXPECT_TRUE(reporter_.MathErrors.empty());
}

TEST_F(NoiseAnalysisTest, ValueRowsBreakAfterEveryFifthValue) {
    // A value is always followed by 12 spaces, and every fifth value by a CR LF as well: with s =
    // 7 the table ends on the spaces after value 7, and with s = 5 the CR LF of the full row plus
    // the separating CR LF make an empty line before the chart header.
    struct Case {
        const char* name;
        int sweepCount;
        const char* tableEnd;      // how the deviation table file ends
        const char* beforeHeader;  // what stands between the last value and the chart header in the report
    };
    const Case cases[] = {
        {"s = 7: a row of five and a row of two, no final line end", 7, "            ", "            \r\n"},
        {"s = 5: one full row, then an empty line in the report", 5, "            \r\n",
         "            \r\n\r\n"},
        {"s = 199: 39 full rows and a row of four", 199, "            ", "            \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterText parameters;
        parameters.SweepCount = std::to_string(c.sweepCount);
        // A hundred response values of 1, with every other parameter left at its ParameterText
        // default.
        WriteInputs(parameters, ResponseText(Ones(100)));
        RunNoiseAnalysis(Dir());

        // The expected rows come from ComputeNoiseDeviations on these unit parameters, so this
        // test checks how the rows are laid out, not how the numbers are derived.
        NoiseParameters p;
        p.ResponseCount = 100;
        p.SweepCount = c.sweepCount;
        p.ResultScale = p.BoltzmannConstant = p.InputResistance = p.Temperature = p.BandScale = 1;
        ChannelResponse r;
        for (int i = 1; i <= 100; ++i) r.Values[i] = 1;
        const NoiseDeviations d = ComputeNoiseDeviations(p, r);
        std::string rows;
        for (int a = 1; a <= c.sweepCount; ++a) {
            // With s = 199 this gives 39 rows of five, which is 195 values, and then a last row of
            // four.
            rows += FormatFloat(d.Values[a]) + std::string(12, ' ');
            if (a % 5 == 0) rows += "\r\n";
        }
        const std::string title = Cp("           Дисперсия шума на входе решающего устройства") + "\r\n\r\n";
        EXPECT_EQ(Output("output_app_2_ddn.txt"), title + rows);
        // The cdn file holds the same rows without the title, after two lines that hold the step
        // count and 12.
        EXPECT_EQ(Output("output_app_2_cdn.txt"), std::to_string(c.sweepCount) + "\r\n12\r\n" + rows);
        EXPECT_TRUE(Output("output_app_2_ddn.txt").ends_with(c.tableEnd));
        const std::string header = Cp("           График дисперсии шума на входе решающего устройства");
        const std::string report = Output("output_app_2.txt");
        // In the report the table is followed by one CR LF, then the chart header and an empty
        // line.
        EXPECT_NE(report.find(title + rows + "\r\n" + header + "\r\n\r\n"), std::string::npos);
        EXPECT_NE(report.find(c.beforeHeader + header), std::string::npos);
    }
}

TEST_F(NoiseAnalysisTest, ThinnedChartIsWrittenAsLaidOut) {
    // Row step 3 keeps every third level, and column step 2 keeps every other step.
    ParameterText parameters;
    parameters.ChartRowStep = "3";
    parameters.ChartColumnStep = "2";
    WriteInputs(parameters, ResponseText(Ones(100)));
    RunNoiseAnalysis(Dir());

    // Levels 10, 7, 4 and 1, steps 1, 3, 5, 7 and 9; the mark of step 6 (level 4)
    // is in a column that is not printed. The axis line keeps its ten steps.
    const std::string blankLine = "\x95" + std::string(19, ' ') + "\r\n";
    const std::string chart = blankLine + blankLine + blankLine + "\x95   \x95   \x95   \x95   *   \r\n" +
                              "0.0" + std::string(40, ' ') + "1\r\n\r\n";
    // The chart file is the golden header line followed by the thinned chart; in the report the
    // chart comes after an empty line and before the scale line.
    EXPECT_EQ(Output("output_app_2_gdn.txt"), FirstLines(Golden("output_app_2_gdn.txt"), 1) + chart);
    EXPECT_NE(
        Output("output_app_2.txt").find("\r\n\r\n" + chart + Cp("               Масштаб=0.0116833\r\n")),
        std::string::npos);
}

TEST_F(NoiseAnalysisTest, FaultInTheComputationLeavesOnlyTheParameterBlock) {
    // changedLine counts from 1 within the parameter block; mathErrors is how many sqrt DOMAIN
    // reports come before the fault, and the fault is named by the exception's type.
    struct Case {
        const char* name;
        std::function<void(ParameterText&, std::vector<std::string>&)> change;
        std::size_t changedLine;  // of the parameter block, 0 for none
        const char* lineText;
        const char* fault;
        std::size_t mathErrors;
    };
    // Zero counts and a used response value of 0 give EZeroDivide, and 1e-20 makes a term too
    // large; a negative Boltzmann constant makes each of the ten roll-offs report a sqrt DOMAIN
    // error, and the run then ends in EInvalidOp.
    const Case cases[] = {
        {"no response values", [](ParameterText& p, auto&) { p.ResponseCount = "0"; }, 1,
         " Размерность массива амплитудно-частотной характеристики =0", "EZeroDivide", 0},
        {"no roll-off steps", [](ParameterText& p, auto&) { p.SweepCount = "0"; }, 5,
         "Число циклов для характеристики канала Найквиста=0", "EZeroDivide", 0},
        {"a used response value 0", [](ParameterText&, auto& values) { values[50] = "0"; }, 0, "",
         "EZeroDivide", 0},
        {"a response value so small that its term overflows",
         [](ParameterText&, auto& values) { values[10] = "1e-20"; }, 0, "", "EOverflow", 0},
        {"negative Boltzmann constant with ten steps",
         [](ParameterText& p, auto&) { p.BoltzmannConstant = "-1"; }, 9, "Постоянная Больцмана=-1",
         "EInvalidOp", 10},
        // Sample 96 is first used by the tenth roll-off: the fault comes after the
        // reports of the nine before it.
        {"a response value 0 that only the last roll-off uses, after nine DOMAIN reports",
         [](ParameterText& p, auto& values) {
             p.BoltzmannConstant = "-1";
             // values[95] is sample 96, since the vector counts from 0.
             values[95] = "0";
         },
         9, "Постоянная Больцмана=-1", "EZeroDivide", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterText parameters;
        std::vector<std::string> values = Ones(100);
        c.change(parameters, values);
        WriteInputs(parameters, ResponseText(values));
        // Outputs are refilled and the error list is cleared for each case, because all cases of
        // this test share the folder and reporter_.
        FillOutputsWithJunk();
        reporter_.MathErrors.clear();

        // ThrownFault runs the command and yields the name of what it threw, which must be the
        // expected fault.
        EXPECT_EQ(ThrownFault([this] { RunNoiseAnalysis(Dir()); }), c.fault);

        // After a fault the report holds exactly the first 24 golden lines, the parameter block,
        // with the changed parameter shown as read, while the other three files are empty.
        std::string block = FirstLines(Golden("output_app_2.txt"), 24);
        if (c.changedLine != 0) block = WithLine(block, c.changedLine, c.lineText);
        EXPECT_EQ(Output("output_app_2.txt"), block);
        EXPECT_EQ(Output("output_app_2_ddn.txt"), "");
        EXPECT_EQ(Output("output_app_2_gdn.txt"), "");
        EXPECT_EQ(Output("output_app_2_cdn.txt"), "");
        // The expected list is mathErrors copies of the same message.
        EXPECT_EQ(reporter_.MathErrors, std::vector<std::string>(c.mathErrors, "sqrt: DOMAIN error"));
    }
}

TEST_F(NoiseAnalysisTest, ZeroLevelStepStopsBeforeTheFirstChartLine) {
    // In both cases the chart file must stop right after its header line.
    const std::string chartHeader = FirstLines(Golden("output_app_2_gdn.txt"), 1);
    {
        SCOPED_TRACE("ChartLevelScale = 0");
        ParameterText parameters;
        parameters.ChartLevelScale = "0";
        WriteInputs(parameters, ResponseText(Ones(100)));
        FillOutputsWithJunk();
        EXPECT_THROW(RunNoiseAnalysis(Dir()), EZeroDivide);
        EXPECT_EQ(Output("output_app_2.txt"),
                  WithLine(FirstLines(Golden("output_app_2.txt"), 34), 23, "           Масщтаб по оси Y=0"));
        EXPECT_EQ(Output("output_app_2_ddn.txt"), Golden("output_app_2_ddn.txt"));
        EXPECT_EQ(Output("output_app_2_cdn.txt"), Golden("output_app_2_cdn.txt"));
        EXPECT_EQ(Output("output_app_2_gdn.txt"), chartHeader);
    }
    {
        // With one step the maximum and minimum are the same value, 1.00283, and the run stops
        // with EInvalidOp after the tables and the extremes are written, before the first chart
        // line.
        SCOPED_TRACE("one step: every value equal");
        ParameterText parameters;
        parameters.SweepCount = "1";
        WriteInputs(parameters, ResponseText(Ones(100)));
        FillOutputsWithJunk();
        EXPECT_THROW(RunNoiseAnalysis(Dir()), EInvalidOp);
        const std::string report = Output("output_app_2.txt");
        EXPECT_TRUE(
            report.ends_with(Cp("Максимальное значение=1.00283\r\nМинимальное значение=1.00283\r\n\r\n")));
        EXPECT_EQ(Output("output_app_2_ddn.txt"),
                  Cp("           Дисперсия шума на входе решающего устройства\r\n\r\n1.00283            "));
        EXPECT_EQ(Output("output_app_2_cdn.txt"), "1\r\n12\r\n1.00283            ");
        EXPECT_EQ(Output("output_app_2_gdn.txt"), chartHeader);
    }
}

// A negative temperature gives one sqrt DOMAIN report and the value nan, yet the run ends
// normally: nan is written, the extremes and the scale read nan, and the one-step chart is a
// single bullet row over an axis of four spaces.
TEST_F(NoiseAnalysisTest, OneStepWithNegativeProductWritesNanAndTheLoneBullet) {
    ParameterText parameters;
    parameters.SweepCount = "1";
    parameters.Temperature = "-290";
    WriteInputs(parameters, ResponseText(Ones(100)));

    RunNoiseAnalysis(Dir());

    EXPECT_EQ(reporter_.MathErrors, std::vector<std::string>{"sqrt: DOMAIN error"});
    const std::string value = "nan            ";
    EXPECT_EQ(Output("output_app_2_ddn.txt"),
              Cp("           Дисперсия шума на входе решающего устройства\r\n\r\n") + value);
    EXPECT_EQ(Output("output_app_2_cdn.txt"), "1\r\n12\r\n" + value);
    const std::string chart = "\x95   \r\n0.0    1\r\n\r\n";
    EXPECT_EQ(Output("output_app_2_gdn.txt"), FirstLines(Golden("output_app_2_gdn.txt"), 1) + chart);
    const std::string report = Output("output_app_2.txt");
    EXPECT_TRUE(report.ends_with(Cp("           Дисперсия шума на входе решающего устройства\r\n\r\n") +
                                 value + "\r\n" +
                                 Cp("           График дисперсии шума на входе решающего устройства\r\n\r\n"
                                    "Максимальное значение=nan\r\nМинимальное значение=nan\r\n\r\n") +
                                 chart + Cp("               Масштаб=nan\r\n")))
        << Cp1251ToUtf8(report);
}

TEST_F(NoiseAnalysisTest, BadInputStopsWithAMessageAndEmptyFiles) {
    struct Case {
        const char* name;
        std::function<void(ParameterText&, std::vector<std::string>&)> change;
        // afterWrite runs once the inputs are written, to remove a file or overwrite it; nullptr
        // leaves the written files as they are.
        std::function<void(const fs::path& dir)> afterWrite;  // for files that must be missing or odd
        std::string message;
    };
    const auto none = [](ParameterText&, std::vector<std::string>&) {};
    const std::string params = "Файл \"input_app_2.txt\": ";
    const std::string response = "Файл \"output_app_11_dachx.txt\": ";
    const std::string notRead = " не прочитано: ";
    // Values[n] in the messages counts from 1, so values[2] appears as Values[3]; a token longer
    // than 40 characters is cut to its first 40 and ended with "..."; 1e39, which is beyond the
    // single-precision range, gives the overflow fault's message, while 99999999999 in an integer
    // field is reported as a token that is not an integer of the allowed range.
    const Case cases[] = {
        {"missing parameter file", none, [](const fs::path& dir) { fs::remove(dir / "input_app_2.txt"); },
         "Файл \"input_app_2.txt\" не открывается для чтения: файл не найден"},
        {"missing response file", none,
         [](const fs::path& dir) { fs::remove(dir / "output_app_11_dachx.txt"); },
         "Файл \"output_app_11_dachx.txt\" не открывается для чтения: файл не найден"},
        {"empty parameter file", none, [](const fs::path& dir) { WriteBytes(dir / "input_app_2.txt", ""); },
         params + "поле ResponseCount (размерность массива амплитудно-частотной характеристики)" + notRead +
             "файл кончился, а ожидалось целое число от 0 до 199"},
        {"parameter file one number short", none,
         [](const fs::path& dir) { WriteBytes(dir / "input_app_2.txt", "100 12 10 1 1 1 1 0 1 1 1"); },
         params + "поле ChartLevelScale (масштаб по оси Y)" + notRead + "файл кончился, а ожидалось число"},
        {"a word where a float stands", [](ParameterText& p, auto&) { p.BoltzmannConstant = "k"; }, nullptr,
         params + "поле BoltzmannConstant (постоянная Больцмана)" + notRead +
             "записано \"k\", а ожидалось число"},
        {"a Cyrillic word, shown as written", [](ParameterText& p, auto&) { p.Temperature = Cp("двести"); },
         nullptr,
         params + "поле Temperature (температура)" + notRead + "записано \"двести\", а ожидалось число"},
        {"a decimal comma is blamed on its own field",
         [](ParameterText& p, auto&) { p.InputResistance = "1,5"; }, nullptr,
         params + "поле InputResistance (входное сопротивление)" + notRead +
             "записано \"1,5\", а ожидалось число (дробная часть отделяется точкой)"},
        {"a fraction in an integer field is blamed on that field",
         [](ParameterText& p, auto&) { p.ResponseCount = "100.5"; }, nullptr,
         params + "поле ResponseCount (размерность массива амплитудно-частотной характеристики)" + notRead +
             "записано \"100.5\", а ожидалось целое число от 0 до 199"},
        {"a response value with a decimal comma", [](ParameterText&, auto& values) { values[2] = "0,5"; },
         nullptr,
         response + "поле Values[3] (значение 3 из 100 амплитудно-частотной характеристики канала)" +
             notRead + "записано \"0,5\", а ожидалось число (дробная часть отделяется точкой)"},
        {"an integer beyond 32 bits", [](ParameterText& p, auto&) { p.ChartRowStep = "99999999999"; },
         nullptr,
         params + "поле ChartRowStep (масштаб развертки по оси Y)" + notRead +
             "записано \"99999999999\", а ожидалось целое число не меньше 1"},
        {"a count beyond 32 bits", [](ParameterText& p, auto&) { p.SweepCount = "-3000000000"; }, nullptr,
         params + "поле SweepCount (число циклов для характеристики канала Найквиста)" + notRead +
             "записано \"-3000000000\", а ожидалось целое число от 0 до 199"},
        {"a long token is cut", [](ParameterText& p, auto&) { p.ResultScale = "x" + std::string(60, '9'); },
         nullptr,
         params + "поле ResultScale (масштабный коэффициент)" + notRead + "записано \"x" +
             std::string(39, '9') + "...\", а ожидалось число"},
        {"a float beyond the single range is the overflow fault",
         [](ParameterText& p, auto&) { p.ResultScale = "1e39"; }, nullptr,
         params + "поле ResultScale (масштабный коэффициент): " + EOverflow().Message()},
        {"ResponseCount beyond the table", [](ParameterText& p, auto&) { p.ResponseCount = "200"; }, nullptr,
         params + "поле ResponseCount (размерность массива амплитудно-частотной характеристики) = 200, "
                  "допустимо от 0 до 199"},
        {"negative ResponseCount", [](ParameterText& p, auto&) { p.ResponseCount = "-1"; }, nullptr,
         params + "поле ResponseCount (размерность массива амплитудно-частотной характеристики) = -1, "
                  "допустимо от 0 до 199"},
        {"SweepCount beyond the table", [](ParameterText& p, auto&) { p.SweepCount = "250"; }, nullptr,
         params + "поле SweepCount (число циклов для характеристики канала Найквиста) = 250, допустимо от 0 "
                  "до 199"},
        {"negative SweepCount", [](ParameterText& p, auto&) { p.SweepCount = "-3"; }, nullptr,
         params + "поле SweepCount (число циклов для характеристики канала Найквиста) = -3, допустимо от 0 "
                  "до 199"},
        {"ChartRowStep 0", [](ParameterText& p, auto&) { p.ChartRowStep = "0"; }, nullptr,
         params + "поле ChartRowStep (масштаб развертки по оси Y) = 0, допустимо не меньше 1"},
        {"negative ChartColumnStep", [](ParameterText& p, auto&) { p.ChartColumnStep = "-2"; }, nullptr,
         params + "поле ChartColumnStep (масштаб развертки по оси X) = -2, допустимо не меньше 1"},
        {"response file short", [](ParameterText&, auto& values) { values.resize(60); }, nullptr,
         response + "поле Values[61] (значение 61 из 100 амплитудно-частотной характеристики канала)" +
             notRead + "файл кончился, а ожидалось число"},
        {"response value not a number", [](ParameterText&, auto& values) { values[6] = "-"; }, nullptr,
         response + "поле Values[7] (значение 7 из 100 амплитудно-частотной характеристики канала)" +
             notRead + "записано \"-\", а ожидалось число"},
        {"response file without its lead values", none,
         [](const fs::path& dir) { WriteBytes(dir / "output_app_11_dachx.txt", "0"); },
         response + "поле LeadValue2 (второе число файла)" + notRead + "файл кончился, а ожидалось число"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterText parameters;
        std::vector<std::string> values = Ones(100);
        c.change(parameters, values);
        WriteInputs(parameters, ResponseText(values));
        // afterWrite is called only when it is set.
        if (c.afterWrite) c.afterWrite(Dir());
        FillOutputsWithJunk();

        // Given a string, ThrowsMessage compares the whole message for equality, so an extra or a
        // missing word fails the case.
        EXPECT_THAT([this] { RunNoiseAnalysis(Dir()); }, ::testing::ThrowsMessage<Exception>(c.message));
        // Whatever input fails, all four outputs exist and are empty, with the junk gone.
        for (const std::string& name : OutputFiles()) {
            EXPECT_TRUE(fs::exists(Dir() / name)) << name;
            EXPECT_EQ(Output(name), "") << name;
        }
    }
}

// A directory under the chart file's name makes its creation fail; the report and the ddn file are
// still complete golden output, and the error names the chart file.
TEST_F(NoiseAnalysisTest, OutputThatCannotBeCreatedIsNotShownAsAResult) {
    WriteExampleInputs();
    fs::create_directory(Dir() / "output_app_2_gdn.txt");
    EXPECT_THAT([this] { RunNoiseAnalysis(Dir()); },
                ::testing::ThrowsMessage<EFCreateError>(::testing::HasSubstr("\"output_app_2_gdn.txt\"")));
    EXPECT_EQ(Output("output_app_2.txt"), Golden("output_app_2.txt"));
    EXPECT_EQ(Output("output_app_2_ddn.txt"), Golden("output_app_2_ddn.txt"));
}

// A network file system or a full disk may refuse what was written only when the
// file is closed: that is a failed write, named with the file and the reason, and
// the command does not end as a success.
TEST_F(NoiseAnalysisTest, CloseThatFailsIsAFailedWrite) {
    WriteExampleInputs();
    {
        // While `failing` is in scope every close fails with ENOSPC; the message names the report
        // file output_app_2.txt and gives the reason in Russian.
        testsupport::FailingFileCalls failing(testsupport::FailingFileCalls::Step::Close, ENOSPC);
        EXPECT_THAT([this] { RunNoiseAnalysis(Dir()); },
                    ::testing::ThrowsMessage<EFCreateError>(
                        "Не удается записать файл \"output_app_2.txt\": недостаточно места на диске"));
    }
}

// Whatever lies under an input's name instead of a file, the command stops at once
// with the reason, the four outputs emptied; under an output's name it is left as
// it is and named at the end, the other files written.
TEST_F(NoiseAnalysisTest, NamesThatHoldNoFileAreAnsweredAtOnce) {
    // Every hostile kind is tried under both input names and under the chart file's name, each in
    // a fresh TempDir.
    for (const testsupport::HostileCase& c : testsupport::HostileCases()) {
        for (const char* name : {"input_app_2.txt", "output_app_11_dachx.txt", "output_app_2_gdn.txt"}) {
            SCOPED_TRACE(std::string(c.Name) + " as " + name);
            const testsupport::TempDir dir;
            dir.Write(files::NoiseParameters, ParameterText{}.Text());
            dir.Write(files::ChannelResponseData, ResponseText(Ones(100)));
            fs::remove(dir / name);
            testsupport::MakeHostile(dir / name, c.Kind);
            // The inputs are the parameter file, whose name starts with "input", and the response
            // file ending in "dachx.txt".
            const bool input =
                std::string(name).starts_with("input") || std::string(name).ends_with("dachx.txt");
            const testsupport::BlockWatchdog watchdog(c.Name);
            if (input) {
                EXPECT_THAT([&dir] { RunNoiseAnalysis(dir.Path()); },
                            ::testing::ThrowsMessage<Exception>("Файл \"" + std::string(name) +
                                                                "\" не открывается для чтения: " + c.Reason));
                // A failing input leaves the ddn file empty.
                EXPECT_EQ(dir.Read("output_app_2_ddn.txt"), "");
            } else {
                EXPECT_THAT([&dir] { RunNoiseAnalysis(dir.Path()); },
                            ::testing::ThrowsMessage<EFCreateError>("Не удается записать файл \"" +
                                                                    std::string(name) + "\": " + c.Reason));
                // A failing output leaves the ddn file, written before it, complete, and the
                // object under the chart name is not replaced by a regular file.
                EXPECT_EQ(dir.Read("output_app_2_ddn.txt"), Golden("output_app_2_ddn.txt"));
                EXPECT_FALSE(fs::is_regular_file(dir / name)) << "left as it was";
            }
        }
    }
}

// The second run changes the count, the steps and the scales; its outputs must equal those of the
// same run in a fresh folder, so the first run leaves nothing behind in any of the four files.
TEST_F(NoiseAnalysisTest, SecondRunLeavesNoTraceOfTheFirst) {
    WriteExampleInputs();
    RunNoiseAnalysis(Dir());

    ParameterText second;
    second.ResponseCount = "50";
    second.CanvasScaleX = "3";
    second.SweepCount = "7";
    second.ChartRowStep = "2";
    second.NoiseFactorDb = "3";
    std::vector<std::string> values(50, "0.5");
    WriteInputs(second, ResponseText(values));
    RunNoiseAnalysis(Dir());

    // The same inputs in a folder that never saw the first run.
    const testsupport::TempDir fresh;
    fresh.Write(files::NoiseParameters, second.Text());
    fresh.Write(files::ChannelResponseData, ResponseText(values));
    RunNoiseAnalysis(fresh.Path());

    for (const std::string& name : OutputFiles()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Output(name), fresh.Read(name));
    }
    // The report keeps the decibels as read.
    EXPECT_NE(Output("output_app_2.txt").find(Cp("\r\nШум фактор=3  DB\r\n")), std::string::npos);
}

}  // namespace
