// quellin-isi run as a program on a scratch copy of the demo workspace.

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

// The five files a run writes, checked as written anew on success and as kept unchanged on every
// failure below.
const std::vector<std::string> Outputs = {"output_app_6_gcpw.txt", "output_app_6_dpw.txt",
                                          "output_app_6_gpw.txt", "output_app_33.txt", "output_app_34.txt"};

class IsiToolTest : public calculatortest::CalculatorToolTest {
protected:
    void SetUp() override {
        CalculatorToolTest::SetUp();
        FreshWork();
    }

    // Called from SetUp and again before each loop case, so the file one case removed or overwrote
    // does not carry into the next.
    void FreshWork() {
        MakeWork({"input_app_2.txt", "input_app_6.txt", "input_app_11.txt", "input_app_12.txt",
                  "input_app_13.txt", "input_app_14.txt", "output_app_2_cdn.txt", "output_app_11_dachx.txt"},
                 Outputs);
    }
};

TEST_F(IsiToolTest, DemoRunWritesTheFiveFilesAndSaysSo) {
    ASSERT_EQ(Run(), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_THAT(out_, StartsWith("Межсимвольная помеха при alpha = 0.8, S = 20: sigma_ISI = "));
    EXPECT_THAT(out_, HasSubstr(", раскрыв глаза "));
    // The ending pins log10 P_e with the thermal noise exactly as printed, then the written files
    // in this order.
    EXPECT_THAT(out_, ::testing::EndsWith("мкВ, с тепловым шумом log10 P_e = -1.12159e+09\n"
                                          "Записаны output_app_6_gcpw.txt, output_app_6_dpw.txt, "
                                          "output_app_6_gpw.txt, output_app_33.txt, output_app_34.txt\n"));
    ExpectWrittenAnew(Outputs);
    // The chart file opens with its point count 49 and x step 16, the step being 800 div 49 = 16.
    EXPECT_THAT(testsupport::ReadBytes(Work() / "output_app_6_gcpw.txt"), StartsWith("49\r\n16\r\n"));
    const std::string buttons = Cp1251ToUtf8(testsupport::ReadBytes(Work() / "output_app_34.txt"));
    EXPECT_THAT(buttons, HasSubstr("sigma_n - СКО теплового шума из output_app_2_cdn.txt"));
}

// Whatever stops the run, it says why on standard error with status 1 and leaves
// every old output as it was. The noise's sweep must be there, from the same
// parameters.
TEST_F(IsiToolTest, MissingOrStaleNoiseStopsTheRunAndKeepsTheOldFiles) {
    struct Case {
        const char* Name;
        const char* File;
        const char* Bytes;  // nullptr: the file is removed
        const char* Message;
        bool RunTheNoise;  // the message says to run the noise first
    };
    const Case cases[] = {
        {"no noise chart", "output_app_2_cdn.txt", nullptr,
         "Ошибка: Файл \"output_app_2_cdn.txt\" не открывается для чтения", true},
        {"the noise of another sweep", "input_app_2.txt",
         "100\r\n16\r\n40\r\n1\r\n1\r\n1e+06\r\n1.38e-23\r\n6\r\n75\r\n290\r\n2.048e+06\r\n1\r\n",
         "Ошибка: Файл \"output_app_2_cdn.txt\" не соответствует input_app_2.txt (SweepCount = 40)", true},
        {"even points", "input_app_6.txt", "20\r\n50\r\n0\r\n",
         "Ошибка: Файл \"input_app_6.txt\", строка 2: поле Points", false},
        {"no gain table for the noise at the channel's roll-off", "output_app_11_dachx.txt", nullptr,
         "Ошибка: Файл \"output_app_11_dachx.txt\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshWork();
        // A non-null Bytes replaces the file's contents; nullptr deletes the file instead.
        if (c.Bytes)
            testsupport::WriteBytes(Work() / c.File, c.Bytes);
        else
            fs::remove(Work() / c.File);

        EXPECT_EQ(Run(), 1);
        EXPECT_THAT(err_, StartsWith(c.Message));
        // Only a missing or mismatched noise sweep adds the advice to run the noise first; bad
        // points or a missing gain table do not.
        if (c.RunTheNoise) {
            EXPECT_THAT(err_, HasSubstr("выполните сначала расчет шума"));
        }
        // A failed run prints nothing to standard output, not even a partial result line.
        EXPECT_EQ(out_, "");
        testsupport::ExpectOldFiles(Work(), Outputs);
    }
}

}  // namespace
