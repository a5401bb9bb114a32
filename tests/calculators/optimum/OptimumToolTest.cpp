// quellin-optimum run as a program on a scratch copy of the demo workspace.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "textdata/Cp1251.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::vector<std::string> Outputs = {"output_app_4_ddia.txt", "output_app_4_gdia.txt",
                                          "output_app_4_gddia.txt"};

class OptimumToolTest : public testsupport::ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        FreshWork();
    }

    // The work folder anew: the demo's files that the calculator reads, and old outputs.
    void FreshWork() {
        fs::remove_all(Work());
        fs::create_directory(Work());
        for (const char* name : {"input_app_2.txt", "input_app_4.txt", "input_app_6.txt", "input_app_10.txt",
                                 "input_app_11.txt", "input_app_12.txt", "input_app_13.txt",
                                 "input_app_14.txt", "output_app_2_cdn.txt", "output_app_11_dachx.txt"})
            fs::copy_file(fs::path(QUELLIN_DEMO_DIR) / name, Work() / name);
        testsupport::WriteOldFiles(Work(), Outputs);
    }

    fs::path Work() const { return Path("work"); }

    // The tool on the work folder; its exit status, standard output and error.
    int Run() {
        const std::string command = std::string("'") + QUELLIN_TOOL + "' '" + Work().string() + "' >'" +
                                    Path("out.txt").string() + "' 2>'" + Path("err.txt").string() + "'";
        const int status = std::system(command.c_str());
        out_ = testsupport::ReadBytes(Path("out.txt"));
        err_ = testsupport::ReadBytes(Path("err.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string out_;
    std::string err_;
};

TEST_F(OptimumToolTest, DemoRunWritesTheThreeFilesAndSaysSo) {
    ASSERT_EQ(Run(), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_THAT(out_, StartsWith("Оптимальный коэффициент скругления alpha = "));
    EXPECT_THAT(out_, HasSubstr(" (критерий 2): sigma = "));
    EXPECT_THAT(out_,
                ::testing::EndsWith(
                    "\nЗаписаны output_app_4_ddia.txt, output_app_4_gdia.txt, output_app_4_gddia.txt\n"));
    for (const std::string& name : Outputs) {
        SCOPED_TRACE(name);
        const std::string bytes = testsupport::ReadBytes(Work() / name);
        EXPECT_THAT(bytes, ::testing::Not(StartsWith("earlier")));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(bytes)), bytes);
        EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    }
    // 21 points per trace, 32 traces, 800 div (2·20).
    EXPECT_THAT(testsupport::ReadBytes(Work() / "output_app_4_gddia.txt"), StartsWith("9\r\n32\r\n20\r\n"));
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
        EXPECT_THAT(err_, StartsWith(c.Message));
        EXPECT_EQ(out_, "");
        testsupport::ExpectOldFiles(Work(), Outputs);
    }
}

}  // namespace
