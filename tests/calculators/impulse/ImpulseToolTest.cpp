// quellin-impulse run as a program on a scratch copy of the demo workspace.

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

const std::vector<std::string> Outputs = {"output_app_1_cdp.txt", "output_app_1_ddp.txt",
                                          "output_app_1_gdp.txt", "output_app_31.txt", "output_app_32.txt"};

class ImpulseToolTest : public calculatortest::CalculatorToolTest {
protected:
    void SetUp() override {
        CalculatorToolTest::SetUp();
        MakeWork({"input_app_2.txt", "input_app_10.txt", "input_app_11.txt", "input_app_13.txt",
                  "input_app_14.txt", "output_app_2_cdn.txt"},
                 Outputs);
    }
};

TEST_F(ImpulseToolTest, DemoRunWritesTheFiveFilesAndSaysSo) {
    ASSERT_EQ(Run(), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_THAT(out_,
                StartsWith("Импульсная помеха по 50 коэффициентам скругления расчета шума: sigma_imp "));
    EXPECT_THAT(out_, ::testing::EndsWith("\nЗаписаны output_app_1_cdp.txt, output_app_1_ddp.txt, "
                                          "output_app_1_gdp.txt, output_app_31.txt, output_app_32.txt\n"));
    ExpectWrittenAnew(Outputs);
    EXPECT_THAT(testsupport::ReadBytes(Work() / "output_app_1_cdp.txt"), StartsWith("50\r\n16\r\n"));
    const std::string buttons = Cp1251ToUtf8(testsupport::ReadBytes(Work() / "output_app_32.txt"));
    EXPECT_THAT(buttons, HasSubstr("sigma_n - СКО теплового шума из output_app_2_cdn.txt"));
}

// Without the noise's sweep there are no roll-offs and no σn: the message says to run
// the noise first, with status 1, and every old output stays as it was.
TEST_F(ImpulseToolTest, MissingNoiseSweepStopsTheRunAndKeepsTheOldFiles) {
    fs::remove(Work() / "output_app_2_cdn.txt");
    EXPECT_EQ(Run(), 1);
    EXPECT_THAT(err_, StartsWith("Ошибка: Файл \"output_app_2_cdn.txt\" не открывается для чтения"));
    EXPECT_THAT(err_, HasSubstr("выполните сначала расчет шума"));
    EXPECT_EQ(out_, "");
    testsupport::ExpectOldFiles(Work(), Outputs);
}

}  // namespace
