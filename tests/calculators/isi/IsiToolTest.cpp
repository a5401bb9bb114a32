// quellin-isi run as a program on a scratch copy of the demo workspace.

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

const std::vector<std::string> Outputs = {"output_app_6_gcpw.txt", "output_app_6_dpw.txt",
                                          "output_app_6_gpw.txt", "output_app_33.txt", "output_app_34.txt"};

class IsiToolTest : public testsupport::ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        FreshWork();
    }

    // The work folder anew: the demo's files that the calculator reads, and old outputs.
    void FreshWork() {
        fs::remove_all(Work());
        fs::create_directory(Work());
        for (const char* name :
             {"input_app_2.txt", "input_app_6.txt", "input_app_11.txt", "input_app_12.txt",
              "input_app_13.txt", "input_app_14.txt", "output_app_2_cdn.txt", "output_app_11_dachx.txt"})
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

TEST_F(IsiToolTest, DemoRunWritesTheFiveFilesAndSaysSo) {
    ASSERT_EQ(Run(), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_THAT(out_, StartsWith("Межсимвольная помеха при alpha = 0.8, S = 20: sigma_ISI = "));
    EXPECT_THAT(out_, HasSubstr(", раскрыв глаза "));
    EXPECT_THAT(out_, ::testing::EndsWith("мкВ, с тепловым шумом log10 P_e = -1.12159e+09\n"
                                          "Записаны output_app_6_gcpw.txt, output_app_6_dpw.txt, "
                                          "output_app_6_gpw.txt, output_app_33.txt, output_app_34.txt\n"));
    for (const std::string& name : Outputs) {
        SCOPED_TRACE(name);
        const std::string bytes = testsupport::ReadBytes(Work() / name);
        EXPECT_THAT(bytes, ::testing::Not(StartsWith("earlier")));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(bytes)), bytes);
        EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    }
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
        if (c.Bytes)
            testsupport::WriteBytes(Work() / c.File, c.Bytes);
        else
            fs::remove(Work() / c.File);

        EXPECT_EQ(Run(), 1);
        EXPECT_THAT(err_, StartsWith(c.Message));
        if (c.RunTheNoise) {
            EXPECT_THAT(err_, HasSubstr("выполните сначала расчет шума"));
        }
        EXPECT_EQ(out_, "");
        testsupport::ExpectOldFiles(Work(), Outputs);
    }
}

}  // namespace
