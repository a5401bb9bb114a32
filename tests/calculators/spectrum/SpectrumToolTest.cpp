// quellin-spectrum run as a program on a scratch copy of the demo workspace.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "calculators/CalculatorToolTest.h"
#include "calculators/ResultFiles.h"
#include "support/ScratchFolder.h"
#include "textdata/Cp1251.h"

namespace {

using calculatortest::Chart;
using calculatortest::ReadChart;

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::vector<std::string> Outputs = {"output_app_5_gc.txt", "output_app_5_gr.txt", "output_app_5_d.txt",
                                          "output_app_5_g.txt"};

class SpectrumToolTest : public calculatortest::CalculatorToolTest {
protected:
    void SetUp() override {
        CalculatorToolTest::SetUp();
        FreshWork();
    }

    void FreshWork() { MakeWork({"input_app_5.txt", "input_app_11.txt", "input_app_14.txt"}, {}); }

    void WriteSignal(int code, double p) {
        testsupport::WriteBytes(Work() / "input_app_14.txt",
                                std::to_string(code) + "\r\n2.37\r\n0.5\r\n" + std::to_string(p) + "\r\n");
    }
};

TEST_F(SpectrumToolTest, DemoRunWritesTheFourFilesAndSaysSo) {
    ASSERT_EQ(Run(), 0) << err_;
    EXPECT_EQ(err_, "");
    // HDB3 at p = ½: U0²·d times the share of pulses, which a long simulation puts at 0.551.
    const std::string head = "Спектр кода HDB3 (МЧПИ): полная мощность ";
    ASSERT_THAT(out_, StartsWith(head));
    EXPECT_NEAR(std::strtod(out_.c_str() + head.size(), nullptr), 2.37 * 2.37 * 0.5 * 0.551, 0.005);
    EXPECT_THAT(out_, ::testing::EndsWith("\nЗаписаны output_app_5_gc.txt, output_app_5_gr.txt, "
                                          "output_app_5_d.txt, output_app_5_g.txt\n"));

    for (const char* name : {"output_app_5_gc.txt", "output_app_5_gr.txt"}) {
        SCOPED_TRACE(name);
        const Chart chart = ReadChart(testsupport::ReadBytes(Work() / name));
        EXPECT_EQ(chart.Count, 49);
        EXPECT_EQ(chart.Step, 16);
        EXPECT_EQ(chart.Samples.size(), 49u);
    }
    const std::string table = Cp1251ToUtf8(testsupport::ReadBytes(Work() / "output_app_5_d.txt"));
    EXPECT_THAT(table,
                StartsWith("           Энергетический спектр и корреляционная функция линейного кода"));
    EXPECT_THAT(table, HasSubstr("Минимальное значение R(tau)="));
    const std::string chart = Cp1251ToUtf8(testsupport::ReadBytes(Work() / "output_app_5_g.txt"));
    EXPECT_THAT(chart, HasSubstr("График S(f)/S max"));
    EXPECT_THAT(chart, HasSubstr("\r\n0 "));
}

// Whatever stops the run, it says why on standard error with status 1 and leaves
// every old output as it was.
TEST_F(SpectrumToolTest, BadInputsStopTheRunAndKeepTheOldFiles) {
    struct Case {
        const char* Name;
        const char* File;
        const char* Bytes;  // nullptr: the file is removed
        const char* Message;
    };
    const Case cases[] = {
        {"even points", "input_app_5.txt", "50\r\n0.04\r\n0.1\r\n",
         "Ошибка: Файл \"input_app_5.txt\", строка 1: поле Points (число точек M на каждом графике (спектр и "
         "корреляционная функция), нечетное) = 50, допустимо нечетное от 3 до 199\n"},
        {"no frequency step", "input_app_5.txt", "49\r\n0\r\n0.1\r\n",
         "Ошибка: Файл \"input_app_5.txt\", строка 2: поле FrequencyStep"},
        {"no signal file", "input_app_14.txt", nullptr, "Ошибка: Файл \"input_app_14.txt\" не открывается"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshWork();
        testsupport::WriteOldFiles(Work(), Outputs);
        if (c.Bytes)
            testsupport::WriteBytes(Work() / c.File, c.Bytes);
        else
            fs::remove(Work() / c.File);

        EXPECT_EQ(Run(), 1);
        EXPECT_THAT(err_, StartsWith(c.Message));
        EXPECT_EQ(out_, "");
        testsupport::ExpectOldFiles(Work(), Outputs);
    }
}

// Another code or mark probability in input_app_14.txt changes both charts as the
// physics says: AMI and HDB3 keep no power at 0 and at the clock rate R, polar NRZ
// has its most at 0 and sinc²(d) = 4/π² of it at R; with half-width pulses R(±T)/R(0)
// is the symbols' R_a(1)/R_a(0): −½ for AMI, −0.284/0.551 for HDB3 (a long
// simulation's figures), 0 for NRZ, whose correlation is the autocovariance.
TEST_F(SpectrumToolTest, CodeAndMarkProbabilityShapeBothCharts) {
    struct Case {
        const char* Name;
        int Code;
        double P;
        double AtZero;   // S(0)/S max
        double AtClock;  // S(R)/S max
        double AtT;      // R(T)/R(0)
        double Tolerance;
    };
    const double nrzAtClock = 4 / (3.14159265358979 * 3.14159265358979);
    const Case cases[] = {
        {"AMI p = 1/2", 1, 0.5, 0, 0, -0.5, 1e-5},       {"HDB3 p = 1/2", 2, 0.5, 0, 0, -0.284 / 0.551, 0.01},
        {"NRZ p = 1/2", 3, 0.5, 1, nrzAtClock, 0, 1e-5}, {"NRZ p = 0.8", 3, 0.8, 1, nrzAtClock, 0, 1e-5},
        {"AMI p = 0.8", 1, 0.8, 0, 0, -0.8, 1e-5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteSignal(c.Code, c.P);
        ASSERT_EQ(Run(), 0) << err_;
        // The demo's grid: f_k = (k − 1)·0.04·R, τ_k = (k − 25)·0.1·T.
        const Chart spectrum = ReadChart(testsupport::ReadBytes(Work() / "output_app_5_gc.txt"));
        const Chart correlation = ReadChart(testsupport::ReadBytes(Work() / "output_app_5_gr.txt"));
        ASSERT_EQ(spectrum.Samples.size(), 49u);
        ASSERT_EQ(correlation.Samples.size(), 49u);
        EXPECT_NEAR(spectrum.Samples[0], c.AtZero, 1e-5);
        EXPECT_NEAR(spectrum.Samples[25], c.AtClock, 1e-5);
        EXPECT_NEAR(correlation.Samples[24], 1, 1e-6);
        EXPECT_NEAR(correlation.Samples[34], c.AtT, c.Tolerance);
        EXPECT_NEAR(correlation.Samples[14], c.AtT, c.Tolerance);
    }
}

}  // namespace
