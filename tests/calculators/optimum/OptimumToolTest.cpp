// quellin-optimum run as a program on a scratch copy of the demo workspace.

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

const std::vector<std::string> Outputs = {"output_app_4_ddia.txt", "output_app_4_gdia.txt",
                                          "output_app_4_gddia.txt"};

// Each test starts from the inputs that FreshWork lays out.
class OptimumToolTest : public calculatortest::CalculatorToolTest {
protected:
    void SetUp() override {
        CalculatorToolTest::SetUp();
        // This runs before every test. The bad-input test calls FreshWork again for each case, so
        // a file one case rewrote or removed does not carry into the next case.
        FreshWork();
    }

    void FreshWork() {
        // The inputs include output_app_2_cdn.txt and output_app_11_dachx.txt, which are results
        // of other calculators. The removed-noise-chart case shows the run reads
        // output_app_2_cdn.txt, and the table cites it. Outputs is passed as the second argument
        // and checked afterwards as written anew or kept.
        MakeWork({"input_app_2.txt", "input_app_4.txt", "input_app_6.txt", "input_app_10.txt",
                  "input_app_11.txt", "input_app_12.txt", "input_app_13.txt", "input_app_14.txt",
                  "output_app_2_cdn.txt", "output_app_11_dachx.txt"},
                 Outputs);
    }
};

TEST_F(OptimumToolTest, DemoRunWritesTheThreeFilesAndSaysSo) {
    // Streaming err_ on failure shows the tool's own reason why the demo run did not return 0.
    ASSERT_EQ(Run(), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_THAT(out_, StartsWith("Оптимальный коэффициент скругления alpha = "));
    EXPECT_THAT(out_, HasSubstr(" (критерий 2): sigma = "));
    EXPECT_THAT(out_,
                ::testing::EndsWith(
                    "\nЗаписаны output_app_4_ddia.txt, output_app_4_gdia.txt, output_app_4_gddia.txt\n"));
    ExpectWrittenAnew(Outputs);
    // 21 points per trace, 32 traces, 800 div (2·20).
    EXPECT_THAT(testsupport::ReadBytes(Work() / "output_app_4_gddia.txt"), StartsWith("9\r\n32\r\n20\r\n"));
    // The table is stored in CP1251, so it is converted to UTF-8 before matching the Russian
    // labels.
    const std::string table = Cp1251ToUtf8(testsupport::ReadBytes(Work() / "output_app_4_ddia.txt"));
    EXPECT_THAT(table, HasSubstr("sigma_n - СКО теплового шума из output_app_2_cdn.txt"));
    EXPECT_THAT(table, HasSubstr("Оптимальный коэффициент скругления alpha = "));
}

// Whatever stops the run, it says why on standard error with status 1 and leaves
// every old output as it was.
TEST_F(OptimumToolTest, BadInputStopsTheRunAndKeepsTheOldFiles) {
    struct Case {
        const char* Name;
        const char* File;
        const char* Bytes;  // nullptr: the file is removed
        const char* Message;
    };
    // In input_app_4.txt the second line holds PointsPerTrace and the third holds Traces, as the
    // expected messages name them. The two removed files fail with different wording: "не
    // открывается" versus "не открывается для чтения".
    const Case cases[] = {
        {"more points than the window draws", "input_app_4.txt", "2\r\n51\r\n32\r\n1\r\n",
         "Ошибка: Файл \"input_app_4.txt\", строка 2: поле PointsPerTrace"},
        {"an odd number of traces", "input_app_4.txt", "1\r\n21\r\n33\r\n1\r\n",
         "Ошибка: Файл \"input_app_4.txt\", строка 3: поле Traces"},
        {"no impulse source", "input_app_10.txt", nullptr,
         "Ошибка: Файл \"input_app_10.txt\" не открывается"},
        {"no noise chart", "output_app_2_cdn.txt", nullptr,
         "Ошибка: Файл \"output_app_2_cdn.txt\" не открывается для чтения"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshWork();
        if (c.Bytes)
            testsupport::WriteBytes(Work() / c.File, c.Bytes);
        else
            fs::remove(Work() / c.File);
        EXPECT_EQ(Run(), 1);
        // Only the start of the message is matched, so any detail the tool appends does not break
        // the case.
        EXPECT_THAT(err_, StartsWith(c.Message));
        EXPECT_EQ(out_, "");
        // A failed run must leave each output byte for byte as FreshWork left it.
        testsupport::ExpectOldFiles(Work(), Outputs);
    }
}

}  // namespace
