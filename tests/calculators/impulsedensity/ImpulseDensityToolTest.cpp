// quellin-impulse-density run as a program on a scratch copy of the demo workspace.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculators/CalculatorToolTest.h"
#include "support/ScratchFolder.h"
#include "textdata/Cp1251.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::vector<std::string> Outputs = {"output_app_3_gcpw.txt", "output_app_3_dpw.txt",
                                          "output_app_3_gpw.txt"};

class ImpulseDensityToolTest : public calculatortest::CalculatorToolTest {
protected:
    void SetUp() override {
        CalculatorToolTest::SetUp();
        MakeWork(
            {"input_app_2.txt", "input_app_3.txt", "input_app_10.txt", "input_app_11.txt", "input_app_12.txt",
             "input_app_13.txt", "input_app_14.txt", "output_app_2_cdn.txt", "output_app_11_dachx.txt"},
            Outputs);
    }
};

TEST_F(ImpulseDensityToolTest, DemoRunWritesTheThreeFilesAndSaysSo) {
    ASSERT_EQ(Run(), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_THAT(out_, StartsWith("Плотность импульсной помехи и шума при alpha = 0.8: sigma_imp = "));
    EXPECT_THAT(out_, ::testing::EndsWith(", M = 49\nЗаписаны output_app_3_gcpw.txt, output_app_3_dpw.txt, "
                                          "output_app_3_gpw.txt\n"));
    ExpectWrittenAnew(Outputs);
    EXPECT_THAT(testsupport::ReadBytes(Work() / "output_app_3_gcpw.txt"), StartsWith("49\r\n16\r\n"));
    const std::string table = Cp1251ToUtf8(testsupport::ReadBytes(Work() / "output_app_3_dpw.txt"));
    EXPECT_THAT(table, HasSubstr("СКО теплового шума sigma_n(alpha) = 5.46917 мкВ"));
}

// Without the noise's sweep the noise has not been run on these parameters: the
// message says to run it first, with status 1, and every old output stays as it was.
TEST_F(ImpulseDensityToolTest, MissingNoiseSweepStopsTheRunAndKeepsTheOldFiles) {
    fs::remove(Work() / "output_app_2_cdn.txt");
    EXPECT_EQ(Run(), 1);
    EXPECT_THAT(err_, StartsWith("Ошибка: Файл \"output_app_2_cdn.txt\" не открывается для чтения"));
    EXPECT_THAT(err_, HasSubstr("выполните сначала расчет шума"));
    EXPECT_EQ(out_, "");
    testsupport::ExpectOldFiles(Work(), Outputs);
}

}  // namespace
